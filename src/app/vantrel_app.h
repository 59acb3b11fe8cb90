#pragma once

class QApplication;

// Start-up and shutdown around the main window's modal run.
class CVantrelApp {
public:
    explicit CVantrelApp(QApplication& application);
    CVantrelApp(const CVantrelApp&) = delete;
    CVantrelApp& operator=(const CVantrelApp&) = delete;

    // Runs the program; answers the process exit code.
    int InitInstance();

private:
    // Sockets report a closed peer as an error, never as a signal that ends the process.
    static bool StartNetwork();

    QApplication& application_;
};
