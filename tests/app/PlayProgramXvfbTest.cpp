// The play program as a person starts and plays it: zeltagame -mode:Campaign in a 1280 x 720
// window, driven by key events through XTest. The glider flies over the first stage, taps of the
// link key link it to the track goal ahead, the results lead through the stage choice to the
// second stage, and the program ends cleanly when its window is closed. In the Kids theme the
// flight collects tokens and a gem; FreeRide and Racing are played to their ends. Pictures of each
// step go to the test's output folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/XWindows.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    void Pixel(int x, int y, int& r, int& g, int& b) const {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        r = p[0], g = p[1], b = p[2];
    }
};

// The screen over a window's client area, as a person sees it.
Picture Grab(Display* display, Window window) {
    Picture picture;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return picture;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, attributes.width, attributes.height,
                              AllPlanes, ZPixmap);
    if (!image) return picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    for (int j = 0; j < picture.height; ++j)
        for (int i = 0; i < picture.width; ++i) {
            const unsigned long p = XGetPixel(image, i, j);
            unsigned char* out = &picture.rgb[(static_cast<std::size_t>(j) * picture.width + i) * 3];
            out[0] = (p >> 16) & 0xFF, out[1] = (p >> 8) & 0xFF, out[2] = p & 0xFF;
        }
    XDestroyImage(image);
    return picture;
}

void Save(const Picture& picture, const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
}

// The share of pixels in a rectangle (fractions of the picture) that pass a colour test.
double Share(const Picture& picture, double left, double top, double right, double bottom,
             const std::function<bool(int, int, int)>& test, int step = 4) {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(top * picture.height); y < static_cast<int>(bottom * picture.height); y += step)
        for (int x = static_cast<int>(left * picture.width); x < static_cast<int>(right * picture.width); x += step) {
            int r, g, b;
            picture.Pixel(x, y, r, g, b);
            hits += test(r, g, b) ? 1 : 0;
            ++all;
        }
    return all ? static_cast<double>(hits) / all : 0.0;
}

bool Sky(int r, int g, int b) { return b > 180 && b > r + 40 && g > r; }
// The main menu rows' faces.
bool Slate(int r, int g, int b) { return r < 70 && g > 40 && g < 90 && b > 70 && b < 120 && b > g + 15; }
bool Grass(int r, int g, int b) { return g > 100 && g > r + 30 && g > b + 30; }

bool WaitFor(int seconds, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// A tap of a key as a person gives it: down, a moment, up.
void Tap(Display* display, KeySym key) {
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

// Asks the window to close, as its title bar's close button does.
void Close(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The stage being played and the stages open, as the player's profile keeps them (two 32-bit
// values after the options); nothing while there is no profile.
std::optional<std::pair<int, int>> ProfileStages(const fs::path& profile) {
    std::ifstream in(profile, std::ios::binary);
    unsigned char bytes[8];
    if (!in.seekg(106) || !in.read(reinterpret_cast<char*>(bytes), 8)) return std::nullopt;
    const auto at = [&](int i) {
        return static_cast<int>(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                                (static_cast<unsigned>(bytes[i + 3]) << 24));
    };
    return std::make_pair(at(0), at(4));
}

// Where a person points at the main menu's rows, as shares of the window: each row's middle.
constexpr std::pair<double, double> kPlayRow{0.816, 0.273}, kHelpRow{0.777, 0.596}, kCreditsRow{0.758, 0.757},
    kQuitRow{0.777, 0.918};

class PlayProgram : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        if (!display_) GTEST_SKIP() << "no display: run under xvfb-run";
        home_ = fs::temp_directory_path() / ("zelta_play_program_" + std::to_string(getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_ / "documents");
        output_ = fs::path(std::getenv("ZELTA_TEST_OUTPUT_DIR") ? std::getenv("ZELTA_TEST_OUTPUT_DIR")
                                                                : (fs::current_path() / "test_outputs").c_str());
        fs::create_directories(output_);
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (display_) XCloseDisplay(display_);
        fs::remove_all(home_);
    }

    // Starts the program with these arguments after the program's name.
    void Start(const std::vector<std::string>& arguments) {
        std::vector<std::string> args{ZELTA_GAME_PROGRAM};
        args.insert(args.end(), arguments.begin(), arguments.end());
        args.push_back(std::string("-data:") + ZELTA_GAME_DATA);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The test's own environment (display, its authority) with a home and documents folder of
        // the test's.
        std::vector<std::string> env{"HOME=" + home_.string(), "ZELTA_DOCUMENTS_DIR=" + (home_ / "documents").string()};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "ZELTA_DOCUMENTS_DIR=", 20) != 0)
                env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid_, ZELTA_GAME_PROGRAM, nullptr, nullptr, argv.data(), envp.data()), 0);
    }
    // Waits for the program's end; its exit code, or -1 when it is still running.
    int WaitForExit(int seconds) {
        int status = 0;
        const bool ended = WaitFor(seconds, [&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
        if (!ended) return -1;
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // A person holds Down until the highlight moves, lets go, and looks before pressing again: the
    // menus step once per press and read the keys once a frame, so a press and release between two
    // frames would be missed, and a release and a press between two frames read as one held key.
    // Each step waits for the row (its top and bottom as shares of the window's height; its middle
    // unless a left and right are given) to turn green.
    void StepDownTo(Window window, const char* row, double top, double bottom, double left = 0.44,
                    double right = 0.56) {
        const auto green = [](int r, int g, int b) { return g > 150 && r < 120 && b < 120; };
        const KeyCode down = XKeysymToKeycode(display_, XK_Down);
        XTestFakeKeyEvent(display_, down, True, CurrentTime);
        XFlush(display_);
        EXPECT_TRUE(WaitFor(30, [&] { return Share(Grab(display_, window), left, top, right, bottom, green) > 0.3; }))
            << "the Down key did not highlight " << row;
        XTestFakeKeyEvent(display_, down, False, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }

    // Moves the pointer to a point of the window (shares of its width and height) and, unless only
    // pointing, clicks the left button there as a person does: down, a moment, up.
    void PointAt(Window window, double x, double y, bool click) {
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(display_, window, &attributes));
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), static_cast<int>(x * attributes.width),
                              static_cast<int>(y * attributes.height), &rootX, &rootY, &child);
        XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
        XFlush(display_);
        if (!click) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }

    // Starts the program in a 1280 x 720 window with a constant frame time (a flight is the same
    // however fast the machine draws; the last frame only bounds a run that goes wrong) and waits
    // for its window, titled `title`, to show the sky over which the main menu opens. Unless asked
    // to stay on the menu, the player clicks its "Play" and the stage starts, the row gone; the
    // pointer then rests on the window, which gives it the keys. The first
    // picture of the stage (or of the menu) in `first` when asked.
    std::optional<Window> StartShown(std::vector<std::string> arguments, const char* title, Picture* first = nullptr,
                                     bool play = true) {
        for (const char* a : {"-windowed", "-width:1280", "-height:720", "-quitafterframe:3000", "-constantframetime"})
            arguments.emplace_back(a);
        Start(arguments);
        std::optional<Window> window;
        if (!WaitFor(60, [&] {
                const auto found = x_windows::FindTitled(display_, DefaultRootWindow(display_), title);
                if (found) window = found->window;
                return window.has_value();
            })) {
            ADD_FAILURE() << "no game window titled " << title;
            return std::nullopt;
        }
        Picture shown;
        if (!WaitFor(60, [&] {
                shown = Grab(display_, *window);
                return Share(shown, 0, 0, 1, 0.1, Sky) > 0.5;
            })) {
            ADD_FAILURE() << "the window shows no sky";
            return std::nullopt;
        }
        if (play) {
            PointAt(*window, kPlayRow.first, kPlayRow.second, true);
            if (!WaitFor(60, [&] {
                    shown = Grab(display_, *window);
                    return Share(shown, 0.70, 0.25, 0.93, 0.30, Slate) < 0.1;
                })) {
                ADD_FAILURE() << "a click on \"Play\" did not leave the main menu";
                return std::nullopt;
            }
        }
        if (first) *first = shown;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, *window, DefaultRootWindow(display_), 640, 360, &x, &y, &child);
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XFlush(display_);
        return window;
    }

    // Plays `mode` with taps of the link key until its end page shows, keeping pictures of the way.
    void TapToTheEnd(const std::string& mode);

    Display* display_ = nullptr;
    pid_t pid_ = 0;
    fs::path home_, output_;
};

TEST_F(PlayProgram, CampaignStageOneEndsInTheSavedResultsWhichLeadToTheSecondStage) {
    // The stage: sky above, grass below. The player closes the window at the end.
    Picture start;
    const std::optional<Window> window = StartShown({"-mode:Campaign"}, "Zelta Game - Campaign", &start);
    ASSERT_TRUE(window);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display_, *window, &attributes));
    EXPECT_EQ(attributes.width, 1280);
    EXPECT_EQ(attributes.height, 720);
    Save(start, output_ / "play_1_stage.ppm");
    EXPECT_GT(Share(start, 0, 0.3, 1, 0.7, Grass), 0.3);

    // The player taps the link key along the flight; the link is made when a tap comes while the
    // bridge to the goal shows. The linked track is ridden to its end, and the results the ride
    // ends in are kept in the profile.
    const fs::path profile = home_ / "documents" / "Holvik" / "QMX" / "Profile" / "QMX_Profile1.qmk";
    int status = -1;
    for (int tap = 0; !fs::exists(profile) && (status = WaitForExit(0)) == -1; ++tap) {
        Tap(display_, XK_space);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (tap % 40 == 20) Save(Grab(display_, *window), output_ / ("play_2_flight_" + std::to_string(tap) + ".ppm"));
    }
    ASSERT_TRUE(fs::exists(profile)) << "the stage never ended in its results";
    EXPECT_GT(fs::file_size(profile), 0u);

    // The results page over the stage: its panel in the middle of the window, and its text (the
    // report's title, the score, the best score and the stages open) inside the panel.
    const auto panel = [](int r, int g, int b) { return b > 80 && b > r + 40 && b > g + 20 && g < 100; };
    const auto ink = [](int r, int g, int b) { return r > 170 && g > 170 && b > 170; };
    // The score lines come a frame or two after the panel.
    const auto scoreShown = [&](const Picture& p) { return Share(p, 0.35, 0.455, 0.65, 0.50, ink, 1) > 0.005; };
    Picture results;
    EXPECT_TRUE(WaitFor(30, [&] {
        results = Grab(display_, *window);
        return Share(results, 0.45, 0.45, 0.55, 0.55, panel) > 0.3 && scoreShown(results);
    })) << "no results panel with a score at the window's middle";
    Save(results, output_ / "play_3_results.ppm");
    // The panel reaches as far left and up of the middle as right and down.
    EXPECT_GT(Share(results, 0.32, 0.40, 0.36, 0.60, panel) + Share(results, 0.32, 0.40, 0.36, 0.60, ink), 0.8);
    EXPECT_GT(Share(results, 0.64, 0.40, 0.68, 0.60, panel) + Share(results, 0.64, 0.40, 0.68, 0.60, ink), 0.8);
    EXPECT_LT(Share(results, 0.30, 0.30, 0.70, 0.37, ink, 1), 0.002) << "text above the panel";
    EXPECT_TRUE(scoreShown(results)) << "no score under the report's title";
    // A fresh profile after the first stage: stage 1 played; both shipped stages open (their level
    // files set no target, so each counts as finished).
    EXPECT_EQ(ProfileStages(profile), std::make_pair(1, 3));

    // The results' choices go down the page: the third, "Stages", opens the stage choice, a tall
    // narrow panel of the open stages in the middle.
    ASSERT_EQ(status, -1) << "the program ended on the results";
    const auto stepTo = [&](const char* row, double top, double bottom) { StepDownTo(*window, row, top, bottom); };
    stepTo("\"Play again\"", 0.59, 0.61);
    stepTo("\"Stages\"", 0.645, 0.665);
    Tap(display_, XK_Return);
    Picture choice;
    EXPECT_TRUE(WaitFor(30, [&] {
        choice = Grab(display_, *window);
        // Its panel spans about 0.375 to 0.625 of the width and 0.21 to 0.82 of the height; the
        // results' panel was wider and lower.
        return Share(choice, 0.38, 0.23, 0.40, 0.80, panel) > 0.8 && Share(choice, 0.64, 0.45, 0.68, 0.55, panel) < 0.2;
    })) << "no stage choice after the results";
    // Two stages ship, so the rows from stage 3 on are locked: dark grey, where the open second
    // row keeps the blue face of a button.
    const auto locked = [](int r, int g, int b) { return r < 70 && g < 70 && b < 70; };
    EXPECT_TRUE(WaitFor(10, [&] {
        choice = Grab(display_, *window);
        return Share(choice, 0.42, 0.42, 0.46, 0.44, locked) > 0.6 &&
               Share(choice, 0.42, 0.38, 0.46, 0.40, locked) < 0.2;
    })) << "the locked rows look like the open ones";
    Save(choice, output_ / "play_4_stage_choice.ppm");
    // The second row, stage 2, is chosen with the keys and played: the profile says so, and the
    // window shows the park again without a panel.
    stepTo("the stage choice's second row", 0.38, 0.40);
    Tap(display_, XK_Return);
    EXPECT_TRUE(WaitFor(60, [&] {
        const auto stages = ProfileStages(profile);
        return stages && stages->first == 2;
    })) << "the second stage was not started";
    Picture second;
    EXPECT_TRUE(WaitFor(60, [&] {
        second = Grab(display_, *window);
        return Share(second, 0, 0, 1, 0.1, Sky) > 0.5 && Share(second, 0.38, 0.23, 0.40, 0.80, panel) < 0.2 &&
               Share(second, 0.45, 0.45, 0.55, 0.55, panel) < 0.2;
    })) << "the second stage does not show";
    Save(second, output_ / "play_5_second_stage.ppm");

    Close(display_, *window);
    if (status == -1) status = WaitForExit(120);
    EXPECT_EQ(status, 0) << "the program did not end cleanly when its window was closed";
}

// FreeRide and Racing, as the editor's Play menu starts them, played with taps of the link key to
// their ends. FreeRide's glider links to the stage's goal and rides the linked track; where it goes
// from there follows the taps' timing: its track closes back to the station and the ride ends in
// the results, or it flies on to the crash page. The race's glider links a right turn, a left turn
// and the finish, whenever the taps fall, and the train comes back to the station and the results.
// Each end is a panel at the window's middle with its first choice highlighted.
void PlayProgram::TapToTheEnd(const std::string& mode) {
    const auto panel = [](int r, int g, int b) { return b > 80 && b > r + 40 && b > g + 20 && g < 100; };
    const auto green = [](int r, int g, int b) { return g > 150 && r < 120 && b < 120; };
    const auto ended = [&](const Picture& p) {
        return Share(p, 0.32, 0.40, 0.36, 0.44, panel) > 0.6 && Share(p, 0.42, 0.40, 0.58, 0.62, green) > 0.05;
    };
    std::string name = mode;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::optional<Window> window = StartShown({"-mode:" + mode}, ("Zelta Game - " + mode).c_str());
    ASSERT_TRUE(window);
    Picture last;
    int status = -1;
    for (int tap = 0; (status = WaitForExit(0)) == -1 && !ended(last = Grab(display_, *window)); ++tap) {
        Tap(display_, XK_space);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (tap % 40 == 20) Save(last, output_ / (name + "_1_flight_" + std::to_string(tap) + ".ppm"));
    }
    ASSERT_EQ(status, -1) << "the program ended before the ride's end";
    Save(last, output_ / (name + "_2_end.ppm"));
    Close(display_, *window);
    EXPECT_EQ(WaitForExit(120), 0) << "the program did not end cleanly when its window was closed";
}

TEST_F(PlayProgram, FreeRideLinksAndReachesItsEnd) { TapToTheEnd("FreeRide"); }

TEST_F(PlayProgram, RacingLinksAndReachesItsEnd) { TapToTheEnd("Racing"); }

// The main menu a person meets on starting the program, over the paused stage: pointing at a row
// highlights it, a click opens its page; the help and the credits lead back to the menu, and its
// "Quit" asks first, then ends the program.
TEST_F(PlayProgram, MainMenuLeadsToTheHelpAndTheCreditsAndBackAndItsQuitEndsTheProgram) {
    Picture menu;
    const std::optional<Window> window = StartShown({"-mode:Campaign"}, "Zelta Game - Campaign", &menu, false);
    ASSERT_TRUE(window);
    const auto green = [](int r, int g, int b) { return g > 150 && r < 120 && b < 120; };
    // The menu's pages' translucent deep green panels.
    const auto deepGreen = [](int r, int g, int b) {
        return r < 60 && g > 70 && g < 130 && b < 90 && g > r + 40 && g > b + 20;
    };
    const auto rowsShown = [&](const Picture& p) {
        return Share(p, 0.70, 0.25, 0.93, 0.30, Slate) > 0.5 && Share(p, 0.58, 0.72, 0.93, 0.79, Slate) > 0.5;
    };
    EXPECT_TRUE(WaitFor(30, [&] { return rowsShown(menu = Grab(display_, *window)); })) << "no main menu at start";
    Save(menu, output_ / "menu_1_main.ppm");

    PointAt(*window, kHelpRow.first, kHelpRow.second, false);
    Picture pointed;
    EXPECT_TRUE(WaitFor(30, [&] {
        return Share(pointed = Grab(display_, *window), 0.62, 0.57, 0.93, 0.62, green) > 0.5;
    })) << "pointing at \"Help\" did not highlight it";
    Save(pointed, output_ / "menu_2_help_pointed.ppm");

    // A page of the menu: its panel's left margin (free of text) shows, and the rows are gone, the
    // row clicked as well. No page but the help shows the help's "Back".
    const auto opens = [&](const char* name, std::pair<double, double> row, double left, double top, double right,
                           double bottom, std::pair<double, double> back, const char* file) {
        PointAt(*window, row.first, row.second, true);
        Picture page;
        EXPECT_TRUE(WaitFor(30,
                            [&] {
                                page = Grab(display_, *window);
                                return Share(page, left, top, right, bottom, deepGreen) > 0.8 && !rowsShown(page);
                            }))
            << "a click on " << name << " did not open its page";
        Save(page, output_ / file);
        EXPECT_LT(Share(page, 0.62, 0.88, 0.95, 0.95, Slate), 0.05) << "the main menu's \"Quit\" shows on " << name;
        if (row != kHelpRow) {
            EXPECT_LT(Share(page, 0.42, 0.855, 0.54, 0.88, Slate), 0.05) << "the help's \"Back\" shows on " << name;
        }
        if (back.first < 0) return;
        PointAt(*window, back.first, back.second, true);
        EXPECT_TRUE(WaitFor(30, [&] { return rowsShown(Grab(display_, *window)); }))
            << "the \"Back\" of " << name << " did not lead back to the main menu";
    };
    opens("\"Help\"", kHelpRow, 0.21, 0.20, 0.29, 0.80, {0.478, 0.868}, "menu_3_help.ppm");
    opens("\"Credits\"", kCreditsRow, 0.21, 0.20, 0.29, 0.80, {0.494, 0.952}, "menu_4_credits.ppm");
    opens("\"Quit\"", kQuitRow, 0.35, 0.33, 0.42, 0.60, {-1, -1}, "menu_5_quit.ppm");
    ASSERT_EQ(WaitForExit(0), -1) << "the program ended before the player confirmed";
    PointAt(*window, 0.498, 0.471, true);
    EXPECT_EQ(WaitForExit(60), 0) << "the quit page's \"Quit\" did not end the program cleanly";
}

// The Kids theme's first stage, as the editor's Play › Kids Campaign starts it: the tokens and the
// gem lie on the flight to the link, and only their points (the link's alone fall short) open the
// second stage in the profile the results save, which the next start reads back.
TEST_F(PlayProgram, KidsStageOneCollectsTokensAndAGemWhosePointsOpenTheSecondStage) {
    Picture start;
    const std::optional<Window> window =
        StartShown({"-mode:Campaign", "-theme:Kids"}, "Zelta Game - Campaign (Kids)", &start);
    ASSERT_TRUE(window);
    Save(start, output_ / "kids_1_stage.ppm");
    // The tokens' glow, shown while the glider flies level with them, is a pale blue whose faces
    // keep blue a little over green (the sky's blue lies far over its green; grass, ground and
    // text are no blue). Pictures of the flight are kept while any shows.
    const auto token = [](int r, int g, int b) {
        return b > 130 && g > 110 && b - g >= 10 && b - g <= 35 && g - r >= 25 && g - r <= 70;
    };
    const fs::path profile = home_ / "documents" / "Holvik" / "QMX" / "Profile" / "QMX_Profile1.qmk";
    int status = -1, seen = 0;
    for (int tap = 0; !fs::exists(profile) && (status = WaitForExit(0)) == -1; ++tap) {
        Tap(display_, XK_space);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const Picture flight = Grab(display_, *window);
        if (seen < 4 && Share(flight, 0.2, 0.1, 0.8, 0.9, token, 2) > 0.002)
            Save(flight, output_ / ("kids_2_tokens_" + std::to_string(seen++) + ".ppm"));
    }
    ASSERT_TRUE(fs::exists(profile)) << "the stage never ended in its results";
    EXPECT_GT(seen, 0) << "no token or gem was seen on the flight";
    // Stage 1 played; stage 2 open, which the link's points alone do not earn.
    EXPECT_EQ(ProfileStages(profile), std::make_pair(1, 2));
    const auto panel = [](int r, int g, int b) { return b > 80 && b > r + 40 && b > g + 20 && g < 100; };
    Picture results;
    EXPECT_TRUE(WaitFor(30, [&] {
        results = Grab(display_, *window);
        return Share(results, 0.45, 0.45, 0.55, 0.55, panel) > 0.3;
    })) << "no results panel";
    Save(results, output_ / "kids_3_results.ppm");

    ASSERT_EQ(status, -1) << "the program ended on the results";
    Close(display_, *window);
    ASSERT_EQ(WaitForExit(120), 0) << "the program did not end cleanly when its window was closed";

    // A second start reads the profile back. P pauses the flight; the pause page's "Stages" (Down,
    // then Enter) shows stage 2 open, where a new player's stage choice has it locked.
    const std::optional<Window> again = StartShown({"-mode:Campaign", "-theme:Kids"}, "Zelta Game - Campaign (Kids)");
    ASSERT_TRUE(again);
    Tap(display_, XK_p);
    const auto green = [](int r, int g, int b) { return g > 150 && r < 120 && b < 120; };
    Picture paused;
    ASSERT_TRUE(WaitFor(30, [&] {
        paused = Grab(display_, *again);
        return Share(paused, 0.44, 0.35, 0.56, 0.39, green) > 0.3;
    })) << "P did not bring up the pause page with \"Resume\" highlighted";
    Save(paused, output_ / "kids_4_paused.ppm");
    StepDownTo(*again, "\"Stages\"", 0.58, 0.61, 0.55, 0.65);
    Tap(display_, XK_Return);
    const auto locked = [](int r, int g, int b) { return r < 70 && g < 70 && b < 70; };
    Picture choice;
    EXPECT_TRUE(WaitFor(30, [&] {
        choice = Grab(display_, *again);
        return Share(choice, 0.38, 0.23, 0.40, 0.80, panel) > 0.8 &&
               Share(choice, 0.42, 0.42, 0.46, 0.44, locked) > 0.6;
    })) << "no stage choice from the pause page";
    Save(choice, output_ / "kids_5_second_start_stages.ppm");
    EXPECT_LT(Share(choice, 0.42, 0.38, 0.46, 0.40, locked), 0.2) << "stage 2 is locked after a second start";
    Close(display_, *again);
    EXPECT_EQ(WaitForExit(120), 0) << "the program did not end cleanly when its window was closed";
}

}  // namespace
