// Numbers written with a point, whatever locale the process runs in.
#pragma once

// While one lives, this thread formats and reads numbers as the C locale does (printf's
// "%.2f" gives "1.25" even where the user's locale writes "1,25"); afterwards the thread's
// locale is as before.
class CNumbers {
  public:
    CNumbers();
    ~CNumbers();
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

  private:
    void* c_locale_;
    void* previous_;
};
