/*
 * Ends by throwing, so destructors run on the way to the handler.
 */
#include "platform/program_exit.h"

void program_exit(int status, const std::string& message) {
    throw ProgramExit{status, message};
}
