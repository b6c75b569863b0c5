#include "platform/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "platform/terminal_signals.h"

namespace {

// A sequence split by a slow or jittery link (ssh, a serial line) must stay one key: a
// false ESC at the main menu ends VORN, while 100 ms more on a real ESC is barely felt
// (vim's ttimeoutlen is 100 ms as well).
constexpr long kEscapeDelayMs = 100;
constexpr long kLongestEscapeDelayMs = 10000;
constexpr char kDeviceAttributesRequest[] = "\x1b[c";

std::unique_ptr<KeyDecoder> decoder;

// Reads what the terminal has sent, without waiting, into the decoder. Nothing to read
// where the terminal is gone: that is a hang-up.
void read_available() {
    char bytes[256];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got > 0) {
        decoder->feed(bytes, static_cast<std::size_t>(got), monotonic_ms());
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        note_hang_up();
    }
}

void wait_for_input(long until_ms) {
    const long now = monotonic_ms();
    const long left = until_ms > now ? until_ms - now : 0;
    const timespec timeout{left / 1000, (left % 1000) * 1000000L};
    if (wait_for_terminal(STDIN_FILENO, until_ms < 0 ? nullptr : &timeout) == WaitResult::kInput) {
        read_available();
    }
}

}  // namespace

long escape_delay_ms(const char* setting) {
    if (setting == nullptr) {
        return kEscapeDelayMs;
    }
    char* end = nullptr;
    const long delay = std::strtol(setting, &end, 10);
    const bool whole_number = end != setting && *end == '\0';
    return whole_number && delay >= 0 && delay <= kLongestEscapeDelayMs ? delay : kEscapeDelayMs;
}

void input_start(KeyDecoder::Charset charset) {
    decoder = std::make_unique<KeyDecoder>(charset, escape_delay_ms(std::getenv("ESCDELAY")));
}

int input_next_key() {
    const int key = decoder->next_key(monotonic_ms());
    decoder->take_answers();  // no one asked: late or repeated answers go here
    return key;
}

void input_wait(long until_ms) {
    decoder->settle(monotonic_ms());
    const long decision = decoder->decision_at();
    long wake = until_ms;
    if (decision >= 0 && (wake < 0 || decision < wake)) {
        wake = decision;
    }
    if (wake >= 0 && wake <= monotonic_ms()) {
        return;
    }
    wait_for_input(wake);
}

void input_discard() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (poll(&input, 1, 0) == 1 && (input.revents & POLLIN) != 0) {
        read_available();
    }
    decoder->discard();
}

std::vector<std::string> input_ask(const std::string& question, long patience_ms) {
    const std::string asked = question + kDeviceAttributesRequest;
    std::vector<std::string> answers;
    if (write(STDOUT_FILENO, asked.data(), asked.size()) < 0) {
        return answers;
    }
    const long until = monotonic_ms() + patience_ms;
    // A new size meanwhile would end every wait at once; it is followed after the question.
    bool resized = false;
    while (!has_device_attributes(answers) && monotonic_ms() < until && termination_signal() == 0) {
        resized = take_resize() || resized;
        wait_for_input(until);
        for (std::string& answer : decoder->take_answers()) {
            answers.push_back(std::move(answer));
        }
    }
    if (resized) {
        note_resize();
    }
    return answers;
}

bool has_device_attributes(const std::vector<std::string>& answers) {
    for (const std::string& answer : answers) {
        if (!answer.empty() && answer.front() == '?' && answer.back() == 'c') {
            return true;
        }
    }
    return false;
}

long monotonic_ms() {
    const timespec now = monotonic_now();
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}
