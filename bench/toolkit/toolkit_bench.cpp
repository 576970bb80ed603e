// A timeline reload: N tweet views built, shown, cleared and built again, through the toolkit
// and, in the same run, as the same widget tree written directly with Qt Widgets. Each
// benchmark reports the CPU time of one reload and, as counters, the heap and the resident
// memory that N shown views add.
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "toolkit/group.h"
#include "toolkit/picture.h"
#include "toolkit/scroll_area.h"
#include "toolkit/spacer.h"
#include "toolkit/styled_text.h"
#include "toolkit/text.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace {

// Same size for both page kinds, so both lay out at the same width.
constexpr int kWindowWidth = 480;
constexpr int kWindowHeight = 640;
constexpr double kMiB = 1024.0 * 1024.0;

// Written to disk by PictureFiles and read back by index 0 to 3 by both pages. kButtonHelp must
// keep the same order.
const std::vector<std::string> kButtonImages = {"retweet.png", "AddUser.png", "RemoveUser.png",
                                                "InfoUser.png"};
const char* const kButtonHelp[] = {"Retweet this tweet.", "Follow this user.",
                                   "Unfollow this user.",
                                   "Show more infos about this user and all his/her tweets."};
// Frame title in both pages.
const char* const kDate = "Thu Apr 06 15:24:15 +0000 2017";
const char* const kName =
    "\x1b"
    "bAnn retweeted Bob";
// A tweet as the display rewriting writes it: a link in pen 7 and a mention in pen 6.
const char* const kTweet =
    "Spring is here: the first swallows over the river \x01\x1bu\x1bp[7]a.co/sw4ll\x01"
    "\x1bn\x1bp[0] this morning, thanks \x1bu\x1bp[6]@bob\x1bn\x1bp[0] for the tip!\n"
    "More tomorrow.";

// Picture files as a theme and the image cache provide them, in a folder of their own.
struct PictureFiles {
    std::filesystem::path folder;
    std::string profile;
    std::vector<std::string> photos;

    // Creates a folder under the temporary directory, with the process id in its name so that
    // concurrent runs do not share it. It then writes four 24x24 button images, one 48x48 profile
    // picture and two 120x80 photos as solid-colour images.
    PictureFiles() {
        folder = std::filesystem::temp_directory_path() /
                 ("quillon-toolkit-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        for (const std::string& name : kButtonImages) {
            write(name, 24, 24, Qt::darkCyan);
        }
        profile = write("profile.png", 48, 48, Qt::darkGreen);
        photos = {write("photo0.png", 120, 80, Qt::darkBlue),
                  write("photo1.png", 120, 80, Qt::darkRed)};
    }
    // Uses the error_code overload, so a failed removal does not throw from the destructor.
    ~PictureFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Returns the full path, which the pages later load.
    std::string write(const std::string& name, int width, int height, Qt::GlobalColor colour) {
        const std::string path = (folder / name).string();
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        image.save(QString::fromStdString(path));
        return path;
    }
};

// Set in main before any benchmark runs and cleared afterwards. Both pages read their picture
// paths through it, so pages may only be built in between.
PictureFiles* g_files = nullptr;

// For example, view 0 gets no photo, 1 gets one, 2 gets two and 3 gets none again. Both pages use
// it, so their trees match.
int photosOf(int view) {
    return view % 3;  // none, one or two photos
}

// Line feeds plus 5. kTweet has one line feed, so this gives 6 rows for both pages.
int rowsOf(const char* text) {
    int lineFeeds = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        lineFeeds += *c == '\n' ? 1 : 0;
    }
    return lineFeeds + 5;
}

// uordblks counts the bytes in use in the ordinary arena and hblkhd the bytes in mmap-ed blocks;
// their sum is the heap in use. mallinfo2 is glibc's.
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// statm's second field is the count of resident pages, scaled here by the page size. If the read
// fails, the value stays 0.
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Lets Qt lay out and paint what is pending, as the event loop would after a reload.
void showPending(QWidget* window) {
    // Delivers pending layout requests first, so sizes are settled before processing and painting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    // repaint paints synchronously, so drawing falls inside the timed reload.
    window->repaint();
}

// ---- Through the toolkit ----

class LayerPage {
public:
    // Editors made from m_editorClass carry these hooks: the first sets kStandardPens as the
    // colour map, the second clears it, and the last two are null.
    LayerPage()
        : m_editorClass(tk::EditorHooks{[](tk::Editor& editor) {
                                            editor.setColourMap(tk::kStandardPens);
                                            return true;
                                        },
                                        [](tk::Editor& editor) { editor.clearColourMap(); },
                                        nullptr, nullptr}) {
        // The application adopts the window and owns it; m_window is only a pointer to it.
        m_window = &m_app.adopt(std::make_unique<tk::Window>());
        tk::Group& root = m_window->setRoot(std::make_unique<tk::Group>());
        // Every view goes into this scroll area content group, which reload and clear empty.
        m_content = &root.addNew<tk::ScrollArea>().content();
        m_window->qwidget()->resize(kWindowWidth, kWindowHeight);
        m_window->open();
        // The first layout and paint happen here, not inside the first reload.
        showPending(m_window->qwidget());
    }

    // Disposal and rebuilding both happen between beginChange and endChange, as PlainPage does
    // them with updates off.
    void reload(int views) {
        m_content->beginChange();
        m_content->disposeAll();
        for (int i = 0; i < views; ++i) {
            addView(i);
        }
        m_content->endChange();
        showPending(m_window->qwidget());
    }

    void clear() {
        m_content->disposeAll();
        showPending(m_window->qwidget());
    }

private:
    void addView(int index) {
        tk::Group& frame = m_content->addNew<tk::Group>();
        frame.setFrame(tk::Frame::Group);
        frame.setFrameTitle(kDate);
        // Filled in order with the spacer, the header, the profile picture and the text. PlainPage
        // puts the same items at cells (0,0), (0,1), (1,0) and (1,1).
        tk::Group& grid = frame.add(tk::Group::grid(2));
        grid.addNew<tk::Group>(tk::Orientation::Horizontal).addNew<tk::Spacer>();
        tk::Group& header = grid.addNew<tk::Group>(tk::Orientation::Horizontal);
        tk::ButtonBar& buttons = header.addNew<tk::ButtonBar>();
        buttons.setImages(g_files->folder.string(), kButtonImages);
        // Each button's id and image index equal its position, its label is empty and its help
        // comes from kButtonHelp. The handler only counts, so handlers exist without adding work.
        for (int button = 0; button < 4; ++button) {
            buttons.addButton({button, button, "", kButtonHelp[button]});
            buttons.setOnRelease(button, [this] { ++m_pressed; });
        }
        tk::Text& name = header.addNew<tk::Text>(kName);
        name.setWeight(1);
        grid.addNew<tk::Picture>(g_files->profile);
        // Made through m_editorClass, so the colour-map hooks apply to it.
        tk::Editor& text = grid.add(m_editorClass.create());
        text.setReadOnly(true);
        text.setContents(kTweet);
        text.setRows(rowsOf(kTweet));
        text.setCycleChain(true);
        text.setOnDoubleClick([this](const std::string&, std::size_t) { ++m_pressed; });
        tk::Group& photos = frame.addNew<tk::Group>(tk::Orientation::Horizontal);
        for (int photo = 0; photo < photosOf(index); ++photo) {
            photos.addNew<tk::Picture>(g_files->photos[static_cast<std::size_t>(photo)])
                .setOnRelease([this] { ++m_pressed; });
        }
        // A 1-pixel spacer closes the photo row, also when the view has no photos.
        photos.addNew<tk::Spacer>().setFixedHeight(1);
    }

    // Declared before m_app, so it is built before the application and destroyed after it and the
    // editors it holds.
    tk::EditorClass m_editorClass;
    tk::Application m_app;
    tk::Window* m_window = nullptr;
    tk::Group* m_content = nullptr;
    int m_pressed = 0;
};

// ---- The same tree written directly with Qt Widgets ----

class PlainPage {
public:
    // Icons are loaded once per page and shared by every view's buttons.
    PlainPage() {
        for (const std::string& name : kButtonImages) {
            m_icons.emplace_back(QString::fromStdString((g_files->folder / name).string()));
        }
        m_window = std::make_unique<QWidget>();
        // The layout is parented to the window, and everything below it ends up owned by the
        // window, which m_window deletes.
        auto* rootLayout = new QVBoxLayout(m_window.get());
        auto* area = new QScrollArea;
        // Lets the content widget take the area's width, with no horizontal scrolling.
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_content = new QWidget;
        m_layout = new QVBoxLayout(m_content);
        // Stacks the views from the top instead of spreading them over the height.
        m_layout->setAlignment(Qt::AlignTop);
        area->setWidget(m_content);
        rootLayout->addWidget(area);
        m_window->resize(kWindowWidth, kWindowHeight);
        m_window->show();
        showPending(m_window.get());
    }

    void reload(int views) {
        // Updates stay off while views are deleted and added, and are turned on again before
        // showPending paints.
        m_content->setUpdatesEnabled(false);
        clearViews();
        for (int i = 0; i < views; ++i) {
            m_views.push_back(makeView(i));
            // The layout reparents the frame into m_content. m_views keeps the pointer so
            // clearViews can delete it.
            m_layout->addWidget(m_views.back());
        }
        m_content->setUpdatesEnabled(true);
        showPending(m_window.get());
    }

    void clear() {
        clearViews();
        showPending(m_window.get());
    }

private:
    void clearViews() {
        for (QWidget* view : m_views) {
            // Deleting a widget removes it from its layout and deletes its children with it.
            delete view;
        }
        m_views.clear();
    }

    QWidget* makeView(int index) {
        auto* frame = new QFrame;
        // Plays the part of tk::Frame::Group. The date becomes a bold label in place of the frame
        // title.
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        auto* frameLayout = new QVBoxLayout(frame);
        auto* title = new QLabel(QString::fromLatin1(kDate));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        frameLayout->addWidget(title);

        auto* grid = new QGridLayout;
        grid->addItem(new QSpacerItem(0, 0), 0, 0);
        auto* header = new QHBoxLayout;
        for (int button = 0; button < 4; ++button) {
            auto* toolButton = new QToolButton;
            toolButton->setAutoRaise(true);
            toolButton->setIcon(m_icons[static_cast<std::size_t>(button)]);
            toolButton->setIconSize(QSize(24, 24));
            toolButton->setToolTip(QString::fromLatin1(kButtonHelp[button]));
            // The button is the context object, so the connection ends when the button is deleted.
            QObject::connect(toolButton, &QToolButton::clicked, toolButton,
                             [this] { ++m_pressed; });
            header->addWidget(toolButton);
        }
        auto* name = new QLabel(QStringLiteral("Ann retweeted Bob"));
        name->setFont(bold);
        // Stretch 1 matches setWeight(1) on the toolkit side.
        header->addWidget(name, 1);
        grid->addLayout(header, 0, 1);
        auto* picture = new QLabel;
        picture->setPixmap(QPixmap(QString::fromStdString(g_files->profile)));
        grid->addWidget(picture, 1, 0);
        grid->addWidget(makeText(), 1, 1);
        frameLayout->addLayout(grid);

        auto* photos = new QHBoxLayout;
        for (int photo = 0; photo < photosOf(index); ++photo) {
            auto* label = new QLabel;
            label->setPixmap(
                QPixmap(QString::fromStdString(g_files->photos[static_cast<std::size_t>(photo)])));
            photos->addWidget(label);
        }
        auto* spacer = new QWidget;
        spacer->setFixedHeight(1);
        photos->addWidget(spacer, 1);
        frameLayout->addLayout(photos);
        return frame;
    }

    // Builds the same styled text as the toolkit editor. parseStyledText splits kTweet into lines
    // of runs, and every line after the first opens a new block. Each run is inserted with its
    // underline and, for pens 0 to 7, its colour from kStandardPens.
    QTextEdit* makeText() const {
        auto* text = new QTextEdit;
        text->setReadOnly(true);
        QTextCursor cursor(text->document());
        bool first = true;
        for (const tk::detail::StyledLine& line : tk::detail::parseStyledText(kTweet)) {
            if (!first) {
                cursor.insertBlock();
            }
            first = false;
            for (const tk::detail::StyledRun& run : line.runs) {
                QTextCharFormat format;
                format.setFontUnderline(run.style.underline);
                // Pens outside 0 to 7 are not looked up and keep the default colour.
                if (run.style.pen >= 0 && run.style.pen < 8) {
                    const tk::Rgb pen = tk::kStandardPens[static_cast<std::size_t>(run.style.pen)];
                    format.setForeground(QColor(pen.red, pen.green, pen.blue));
                }
                // Each run is a slice of its line's text, taken from its start and length.
                cursor.insertText(QString::fromLatin1(line.text.data() + run.start,
                                                      static_cast<qsizetype>(run.length)),
                                  format);
            }
        }
        // Height is rows times line spacing plus both frame widths and both document margins. For
        // kTweet that means 6 rows, as setRows gives the toolkit editor.
        text->setFixedHeight(rowsOf(kTweet) * text->fontMetrics().lineSpacing() +
                             2 * text->frameWidth() +
                             static_cast<int>(2 * text->document()->documentMargin()));
        return text;
    }

    std::vector<QIcon> m_icons;
    std::unique_ptr<QWidget> m_window;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
    std::vector<QWidget*> m_views;
    int m_pressed = 0;
};

// Reload after reload of N views; the counters give what N shown views add to the memory.
template <class Page>
void reloadViews(benchmark::State& state) {
    // 20 or 200, from the registered Arg values.
    const int views = static_cast<int>(state.range(0));
    Page page;
    page.reload(views);  // the first load makes what stays (fonts, pictures)
    page.clear();
    // Returns freed memory to the system, so the before values do not include leftovers from the
    // first load.
    malloc_trim(0);
    const std::size_t heapBefore = heapInUse();
    const std::size_t residentBefore = residentBytes();
    page.reload(views);
    // Both counters compare N shown views against the empty page. RSS is subtracted as doubles, so
    // a shrink shows as negative.
    state.counters["heap_added_MiB"] = static_cast<double>(heapInUse() - heapBefore) / kMiB;
    state.counters["rss_added_MiB"] =
        (static_cast<double>(residentBytes()) - static_cast<double>(residentBefore)) / kMiB;
    // Each timed reload disposes the previous N views and builds N new ones, so one iteration is a
    // full clear and rebuild.
    for (auto _ : state) {
        page.reload(views);
    }
    page.clear();
}

void BM_ReloadThroughToolkit(benchmark::State& state) {
    reloadViews<LayerPage>(state);
}

void BM_ReloadPlainQt(benchmark::State& state) {
    reloadViews<PlainPage>(state);
}

// Run with 20 and 200 views, so the per-view cost can be told apart from the fixed cost.
BENCHMARK(BM_ReloadThroughToolkit)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadPlainQt)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Windows are shown, but on no screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const char* toolkitArguments[] = {"bench_toolkit"};
    // Opened before any page or QWidget is made. On failure the run ends with the reason printed.
    auto toolkit = tk::Toolkit::open(1, toolkitArguments);
    if (toolkit == nullptr) {
        std::fprintf(stderr, "%s\n", tk::Toolkit::openFailure().c_str());
        return EXIT_FAILURE;
    }
    // Lives on main's stack for the whole run. g_files is cleared before the destructor removes
    // the folder.
    PictureFiles files;
    g_files = &files;
    // Consumes the benchmark flags; anything left over is reported as unrecognised and ends the
    // run.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return EXIT_FAILURE;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_files = nullptr;
    return EXIT_SUCCESS;
}
