#include "platform/shell/SdlUserNotice.h"
#include "platform/shell/XdgMailLauncher.h"
#include "reporter/ReportApp.h"

#include <exception>

// Started by the main program with one argument: a report description file, or
// "--crash" after a crash. Runs without a window; the user sees only the mail client.
int main(int argc, char* argv[]) {
    shell::XdgMailLauncher launcher;
    shell::SdlUserNotice notice;
    try {
        int result = 0;
        {
            // The application (and with it the log) is gone before an error is reported.
            fennick::ReportApp app(launcher, notice);
            result = app.run(argc, argv);
        }
        return result;
    } catch (const std::exception& error) {
        fennick::reportError(error);
        return -1;
    }
}
