// How long keys take to reach the screen in the running editor: starts it on a map under the X
// server of $DISPLAY, presses keys through XTEST and watches the screen through DAMAGE. A key's
// figure runs from its press to the last screen change it causes, that is the last change before
// the screen stays still for a while; the title editor's blinking cursor (a sliver about ten pixels
// wide) does not count as a change. With KEY_LATENCY_SHOTS=FOLDER it keeps a picture of the screen
// after each key there; with KEY_LATENCY_VERBOSE set it lists every change it sees.
//
//   KeyLatency --write-map FILE           writes the crowded benchmark map to FILE
//   KeyLatency EDITOR FILE [RUNS]          starts EDITOR on a copy of FILE RUNS times (3), pressing
//                                          Right (untimed: the map opens with its root selected),
//                                          then Home, Tab, a letter and Return in each
// The first change each key causes is printed beside its figure.
#include "BenchMaps.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// After every Qt header: Xlib's macros (None, Bool, KeyPress, ...) would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double goalMilliseconds = 50.0;
// The screen counts as still after this long without a change: long enough that a key whose work
// pauses between two paints (a layout, then a scroll to the new node) is timed to its last one.
constexpr auto stillAfter = std::chrono::milliseconds(1500);
// A key that changes nothing within this long has no figure.
constexpr auto keyTimeout = std::chrono::seconds(15);
// Changes this narrow are the text cursor blinking (9 pixels wide under Xvfb).
constexpr int cursorWidth = 12;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct ScreenWatch {
    Display* display = nullptr;
    bool verbose = qEnvironmentVariableIsSet("KEY_LATENCY_VERBOSE");
    Clock::time_point verboseSince = Clock::now();
    int damageEvent = 0;
    Damage damage = 0;
    // The first change since the last discardPending.
    Clock::time_point firstChange;
    bool sawChange = false;

    bool open()
    {
        display = XOpenDisplay(nullptr);
        if (!display) {
            std::fprintf(stderr, "KeyLatency: no X display (is DISPLAY set?)\n");
            return false;
        }
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
            std::fprintf(stderr, "KeyLatency: the X server has no XTEST\n");
            return false;
        }
        if (!XDamageQueryExtension(display, &damageEvent, &error)) {
            std::fprintf(stderr, "KeyLatency: the X server has no DAMAGE\n");
            return false;
        }
        damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
        XSync(display, False);
        return true;
    }

    // Reads the events that are there; the time of the last change that counts, if any came.
    bool readChanges(Clock::time_point& lastChange)
    {
        bool changed = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damageEvent + XDamageNotify)
                continue;
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (verbose)
                std::fprintf(stderr, "  %6.0f ms: damage %d,%d %dx%d\n", millisecondsBetween(verboseSince, Clock::now()),
                    notify.area.x, notify.area.y, notify.area.width, notify.area.height);
            if (notify.area.width <= cursorWidth)
                continue;
            lastChange = Clock::now();
            if (!sawChange)
                firstChange = lastChange;
            sawChange = true;
            changed = true;
        }
        return changed;
    }

    // Waits for the first change after `since`, then until the screen is still; false when
    // nothing changed before the timeout.
    bool waitUntilStill(Clock::time_point since, Clock::time_point& lastChange, Clock::duration timeout)
    {
        bool changed = false;
        const Clock::time_point deadline = since + timeout;
        while (true) {
            const Clock::time_point now = Clock::now();
            // Something that never stops changing ends at the timeout too.
            if (changed && (now - lastChange >= stillAfter || now >= deadline))
                return true;
            if (!changed && now >= deadline)
                return false;
            const Clock::time_point wake = changed ? std::min(lastChange + stillAfter, deadline) : deadline;
            pollfd descriptor { ConnectionNumber(display), POLLIN, 0 };
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
            XFlush(display);
            if (XPending(display) == 0)
                poll(&descriptor, 1, int(std::max<long long>(1, wait)));
            changed = readChanges(lastChange) || changed;
        }
    }

    // The screen as a picture, for a look at what the keys did.
    QImage grab()
    {
        const int width = DisplayWidth(display, DefaultScreen(display));
        const int height = DisplayHeight(display, DefaultScreen(display));
        XImage* shot = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!shot)
            return QImage();
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = QRgb(XGetPixel(shot, x, y)) | 0xff000000u;
        }
        XDestroyImage(shot);
        return image;
    }

    void discardPending()
    {
        Clock::time_point ignored;
        XSync(display, False);
        readChanges(ignored);
        sawChange = false;
    }

    // The largest mapped window at the top of the stack: the editor's.
    Window topWindow()
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        long largest = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
                    continue;
                const long area = long(attributes.width) * attributes.height;
                if (area >= largest) {
                    largest = area;
                    found = children[i];
                }
            }
            XFree(children);
        }
        return found;
    }
};

struct Key {
    const char* name;
    KeySym symbol;
};

const Key keys[] = { { "Home", XK_Home }, { "Tab", XK_Tab }, { "a letter", XK_k }, { "Return", XK_Return } };
constexpr int keyCount = int(sizeof(keys) / sizeof(keys[0]));

pid_t startEditor(const char* editor, const QString& file)
{
    const std::string path = file.toStdString();
    const pid_t pid = fork();
    if (pid == 0) {
        // This program's own platform is offscreen; the editor's is the X server.
        unsetenv("QT_QPA_PLATFORM");
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execl(editor, editor, path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void stopEditor(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(100'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// One run: the editor started on a fresh copy of the map, the keys pressed in turn. Figures in
// milliseconds, negative for a key that changed nothing; the first is the start to a still screen.
std::vector<double> run(ScreenWatch& screen, const char* editor, const QString& map, const QString& folder,
    std::vector<double>& firsts)
{
    std::vector<double> figures;
    // Where to keep a picture of the screen after each key, when asked to.
    const QString shots = qEnvironmentVariable("KEY_LATENCY_SHOTS");
    const QString copy = folder + QStringLiteral("/map.kiteline");
    QFile::remove(copy);
    if (!QFile::copy(map, copy)) {
        std::fprintf(stderr, "KeyLatency: cannot copy %s\n", qPrintable(map));
        return figures;
    }
    screen.discardPending();
    const Clock::time_point started = Clock::now();
    const pid_t pid = startEditor(editor, copy);
    Clock::time_point lastChange = started;
    if (!screen.waitUntilStill(started, lastChange, std::chrono::seconds(120))) {
        std::fprintf(stderr, "KeyLatency: the editor showed nothing\n");
        stopEditor(pid);
        return figures;
    }
    figures.push_back(millisecondsBetween(started, lastChange));

    // Keys go to the window under the pointer and with the focus.
    if (const Window window = screen.topWindow()) {
        XWindowAttributes attributes;
        XGetWindowAttributes(screen.display, window, &attributes);
        XTestFakeMotionEvent(screen.display, -1, attributes.x + attributes.width / 2,
            attributes.y + attributes.height / 2, 0);
        XSetInputFocus(screen.display, window, RevertToParent, CurrentTime);
        XSync(screen.display, False);
        Clock::time_point settled = Clock::now();
        screen.waitUntilStill(settled, settled, std::chrono::seconds(2));
    }

    if (!shots.isEmpty())
        screen.grab().save(shots + QStringLiteral("/opened.png"));
    // The map opens with its root selected: Home comes back to it from the node an arrow selects.
    {
        const KeyCode code = XKeysymToKeycode(screen.display, XK_Right);
        screen.discardPending();
        XTestFakeKeyEvent(screen.display, code, True, 0);
        XTestFakeKeyEvent(screen.display, code, False, 0);
        XFlush(screen.display);
        Clock::time_point moved = Clock::now();
        screen.waitUntilStill(moved, moved, std::chrono::seconds(5));
    }
    for (const Key& key : keys) {
        const KeyCode code = XKeysymToKeycode(screen.display, key.symbol);
        screen.discardPending();
        const Clock::time_point pressed = Clock::now();
        screen.verboseSince = pressed;
        if (screen.verbose)
            std::fprintf(stderr, "%s\n", key.name);
        XTestFakeKeyEvent(screen.display, code, True, 0);
        XFlush(screen.display);
        XTestFakeKeyEvent(screen.display, code, False, 0);
        XFlush(screen.display);
        Clock::time_point last = pressed;
        const bool changed = screen.waitUntilStill(pressed, last, keyTimeout);
        figures.push_back(changed ? millisecondsBetween(pressed, last) : -1.0);
        firsts.push_back(changed ? millisecondsBetween(pressed, screen.firstChange) : -1.0);
        if (!shots.isEmpty())
            screen.grab().save(QStringLiteral("%1/after-%2.png").arg(shots, QString::number(int(&key - keys))));
    }
    stopEditor(pid);
    return figures;
}

int writeMap(const QString& file)
{
    kiteline::KLDocument document;
    document.setProject(kiteline::crowdedProject());
    kiteline::DocumentError error;
    if (!document.writeToUrl(file, QString::fromLatin1(kiteline::KLDocument::nativeType), &error)) {
        std::fprintf(stderr, "KeyLatency: cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--write-map")
        return writeMap(QString::fromLocal8Bit(argv[2]));
    if (argc < 3) {
        std::fprintf(stderr, "usage: KeyLatency --write-map FILE | KeyLatency EDITOR FILE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    ScreenWatch screen;
    if (!screen.open())
        return 1;
    QTemporaryDir folder;
    std::vector<std::vector<double>> all;
    for (int i = 0; i < runs; ++i) {
        std::vector<double> firsts;
        std::vector<double> figures = run(screen, argv[1], QString::fromLocal8Bit(argv[2]), folder.path(), firsts);
        if (figures.size() != std::size_t(keyCount + 1))
            return 1;
        std::printf("run %d: start to still screen %.0f ms;", i + 1, figures[0]);
        for (int k = 0; k < keyCount; ++k)
            std::printf(" %s %.1f ms (first change %.1f ms)%s", keys[k].name, figures[std::size_t(k + 1)],
                firsts[std::size_t(k)], k + 1 < keyCount ? "," : "\n");
        std::fflush(stdout);
        all.push_back(std::move(figures));
    }
    std::printf("\nFrom an XTEST key press to the last DAMAGE it causes (best of %d runs, goal %.0f ms):\n", runs,
        goalMilliseconds);
    bool met = true;
    for (int k = 0; k < keyCount; ++k) {
        double best = -1.0;
        for (const std::vector<double>& figures : all) {
            const double value = figures[std::size_t(k + 1)];
            if (value >= 0.0 && (best < 0.0 || value < best))
                best = value;
        }
        const bool keyMet = best >= 0.0 && best <= goalMilliseconds;
        met = met && keyMet;
        if (best < 0.0)
            std::printf("  %-10s   no change on screen   MISSED\n", keys[k].name);
        else
            std::printf("  %-10s %8.1f ms   %s\n", keys[k].name, best, keyMet ? "met" : "MISSED");
    }
    return met ? 0 : 3;
}
