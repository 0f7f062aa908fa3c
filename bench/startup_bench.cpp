// Start-up to the welcome screen shown, against its anchor: a bare window with one Thai
// label and a menu. Each run is a new process started from a copy of the program folder
// (the program finds its data set, pictures and help beside itself), on the offscreen
// platform with a 1366 x 768 screen; it tells the moment its window has been painted and
// ends itself.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include "anchor.h"
#include "app/startup.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Ends the process once the window of that name has been painted for the first time.
class EndWhenPainted : public QObject {
public:
    explicit EndWhenPainted(QString window) : window_(std::move(window)) {
        QTimer::singleShot(20000, [] { std::_Exit(3); });  // it never showed
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() &&
            o->objectName() == window_)
            QTimer::singleShot(0, [] {
                // The moment it was shown, for the parent: the process's ending is no part of
                // its start-up.
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("%.6f\n", std::chrono::duration<double, std::milli>(now).count());
                std::fflush(stdout);
                std::_Exit(0);
            });
        return false;
    }

private:
    QString window_;
};

int programChild(int argc, char** argv) {
    QApplication app(argc, argv);
    EndWhenPainted end(QStringLiteral("fusepas"));
    app.installEventFilter(&end);
    return quelt::ui::runProgram();
}

int anchorChild(int argc, char** argv) {
    QApplication app(argc, argv);
    EndWhenPainted end(QStringLiteral("anchor"));
    app.installEventFilter(&end);
    QMainWindow w;
    w.setObjectName(QStringLiteral("anchor"));
    w.menuBar()->addMenu(QStringLiteral("แฟ้มข้อมูล"))->addAction(QStringLiteral("จบการทำงาน"));
    w.setCentralWidget(new QLabel(QStringLiteral("ยินดีต้อนรับสู่โปรแกรม")));
    w.resize(1366, 736);
    w.show();
    return app.exec();
}

// Starts the program or the anchor and answers the milliseconds until its window was
// painted.
double runChild(const fs::path& exe, const char* mode) {
    const std::string path = exe.string();
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(mode), nullptr};
    int shown[2];
    if (pipe(shown) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_adddup2(&io, shown[1], 1);
    posix_spawn_file_actions_addclose(&io, shown[0]);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);  // Qt's notes about the platform
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now().time_since_epoch();
    const int rc = posix_spawn(&pid, path.c_str(), &io, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&io);
    close(shown[1]);
    std::string said;
    char buffer[64];
    for (ssize_t n; rc == 0 && (n = read(shown[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(n));
    close(shown[0]);
    int status = 0;
    if (rc == 0) waitpid(pid, &status, 0);
    if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || said.empty())
        throw std::runtime_error(std::string(mode) + " did not reach its window");
    return std::stod(said) - std::chrono::duration<double, std::milli>(start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--program") return programChild(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--anchor") return anchorChild(argc, argv);

    const fs::path root = fs::temp_directory_path() / ("quelt-bench-" + std::to_string(std::random_device{}()));
    const fs::path folder = root / "quelt";
    fs::create_directories(folder);
    for (const fs::directory_entry& e : fs::directory_iterator(QUELT_PROGRAM_DIR))
        if (e.path().filename() != "quelt")
            fs::copy(e.path(), folder / e.path().filename(), fs::copy_options::recursive);
    const fs::path exe = folder / "quelt_startup";
    fs::copy_file("/proc/self/exe", exe);
    fs::permissions(exe, fs::perms::owner_all);
    fs::copy_file(folder / "quelt.db", root / "quelt.db");
    std::set<fs::path> delivered;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) delivered.insert(e.path());
    // After each run: the data set as delivered, nothing the run left beside it.
    auto restore = [&] {
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            if (!delivered.count(e.path())) fs::remove_all(e.path());
        fs::copy_file(root / "quelt.db", folder / "quelt.db", fs::copy_options::overwrite_existing);
    };

    const fs::path screens = root / "screens.json";
    std::ofstream(screens) << R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                              R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    quelt::bench::measureAnchor({"startup", 1.15, [&] { return runChild(exe, "--program"); },
                                 [&] { return runChild(exe, "--anchor"); }, restore, 15});
    fs::remove_all(root);
    return 0;
}
