#include "ripper/CommandLine.h"

#include "desktop/DesktopServices.h"
#include "ripper/DriveState.h"
#include "ripper/RipEngine.h"
#include "ripper/RipEngineJob.h"
#include "ripper/RipperTexts.h"
#include "ripper/TMainForm.h"

#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace ripper {

namespace {

constexpr int exitStopped = 130;

// Without a desktop the boxes go to stderr (their answer is the default one), dialogs are
// cancelled, and nothing is opened or started.
class ConsoleDesktop final : public desktop::DesktopServices {
public:
    ConsoleDesktop() { desktop::installServices(this); }
    ~ConsoleDesktop() override { desktop::installServices(nullptr); }
    ConsoleDesktop(const ConsoleDesktop&) = delete;
    ConsoleDesktop& operator=(const ConsoleDesktop&) = delete;

    desktop::MessageResult messageBox(const QString& text, const QString&, desktop::MessageIcon,
                                      desktop::MessageButtons buttons) override
    {
        cli::complain(text);
        return buttons == desktop::MessageButtons::YesNo || buttons == desktop::MessageButtons::YesNoCancel
            ? desktop::MessageResult::Yes
            : desktop::MessageResult::Ok;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
    std::optional<QColor> colour(const QColor&) override { return std::nullopt; }
    bool openPath(const QString&) override { return false; }
    bool startProgram(const QString&, const QStringList&) override { return false; }
};

// Ctrl+C and SIGTERM become a STOP: the handler only writes a byte into a pipe, whose reading
// end the event loop (which runs between every chunk of the rip) watches.
class StopSignals {
public:
    explicit StopSignals(std::function<void()> onSignal)
    {
        if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            s_pipe[0] = s_pipe[1] = -1;
            return;
        }
        m_notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
            char drained[16];
            while (::read(s_pipe[0], drained, sizeof drained) > 0) {
            }
            onSignal();
        });
        struct sigaction action {};
        action.sa_handler = &StopSignals::handle;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, &m_previousInt);
        sigaction(SIGTERM, &action, &m_previousTerm);
    }
    ~StopSignals()
    {
        if (s_pipe[0] < 0)
            return;
        sigaction(SIGINT, &m_previousInt, nullptr);
        sigaction(SIGTERM, &m_previousTerm, nullptr);
        m_notifier.reset();
        ::close(s_pipe[0]);
        ::close(s_pipe[1]);
        s_pipe[0] = s_pipe[1] = -1;
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    static void handle(int)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(s_pipe[1], &byte, 1);
    }

    static inline int s_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
};

// "1,3-5" or "all" as track numbers; nothing when the text is not such a list.
std::optional<std::set<int>> parseTrackList(const QString& text)
{
    std::set<int> tracks;
    if (text.trimmed() == QLatin1String("all"))
        return tracks;  // empty: every track
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        bool firstOk = false, lastOk = ends.size() == 1;
        const int first = ends.first().toInt(&firstOk);
        const int last = ends.size() == 2 ? ends.last().toInt(&lastOk) : first;
        if (ends.size() > 2 || !firstOk || !lastOk || first < 1 || last < first || last > 99)
            return std::nullopt;
        for (int t = first; t <= last; ++t)
            tracks.insert(t);
    }
    return tracks;
}

struct RipOptions {
    std::optional<QString> drive;
    QString format = QStringLiteral("mp3");
    QString tracks = QStringLiteral("all");
    std::optional<QString> out;
    std::optional<bool> cddb;
};

std::optional<RipOptions> parseOptions(QStringList arguments, QString& error)
{
    RipOptions options;
    options.drive = cli::takeOption(arguments, QStringLiteral("--drive"), error);
    options.format = cli::takeOption(arguments, QStringLiteral("--format"), error).value_or(options.format);
    options.tracks = cli::takeOption(arguments, QStringLiteral("--tracks"), error).value_or(options.tracks);
    options.out = cli::takeOption(arguments, QStringLiteral("--out"), error);
    for (const auto& [name, value] : {std::pair{QStringLiteral("--cddb"), true}, {QStringLiteral("--no-cddb"), false}}) {
        if (arguments.removeAll(name) > 0) {
            if (options.cddb && *options.cddb != value)
                error = QStringLiteral("--cddb and --no-cddb exclude each other");
            options.cddb = value;
        }
    }
    if (error.isEmpty() && !arguments.isEmpty())
        error = QStringLiteral("Unknown argument: ") + arguments.first();
    if (error.isEmpty() && cli::extensionForFormat(options.format).isEmpty())
        error = QStringLiteral("Unknown format: ") + options.format + QStringLiteral(" (mp3, wav or ogg)");
    if (error.isEmpty() && !parseTrackList(options.tracks))
        error = QStringLiteral("Not a track list: ") + options.tracks + QStringLiteral(" (like 1,3-5 or all)");
    if (error.isEmpty() && options.out && options.out->trimmed().isEmpty())
        error = QStringLiteral("--out needs a folder");
    if (!error.isEmpty())
        return std::nullopt;
    return options;
}

// The main window, never shown, reads the disc exactly as on screen: the rows, the CDDB
// lookup, the disc fields and the output folder all come from its own code and settings.
int rip(const RipOptions& options)
{
    ConsoleDesktop console;
    TMainForm form;
    form.Timer1->stop();  // no disc polling: the disc is read once, below

    QString error;
    if (form.drive.driveCount() == 0 && !options.drive) {
        cli::complain(texts::noDisc());
        return 1;
    }
    if (!cli::selectDrive(form.drive, options.drive.value_or(QStringLiteral("0")), error)) {
        cli::complain(error);
        return 2;
    }
    QRadioButton* format = options.format == QLatin1String("wav") ? form.wavcheck
        : options.format == QLatin1String("ogg")                   ? form.oggcheck
                                                                   : form.mp3check;
    format->setChecked(true);
    form.settings.cddbAutomatically = options.cddb.value_or(form.settings.cddbAutomatically);
    form.GetTrackList();
    const int rows = form.ListView1->topLevelItemCount();
    if (rows == 0) {
        cli::complain(texts::noDisc());
        return 1;
    }

    std::set<int> wanted = *parseTrackList(options.tracks);
    const bool all = wanted.empty();
    for (int k = 0; k < rows; ++k) {
        QTreeWidgetItem* item = form.ListView1->topLevelItem(k);
        const int number = item->text(TMainForm::ColumnNo).toInt();
        const bool rip = all || wanted.erase(number) > 0;
        item->setCheckState(TMainForm::ColumnNo, rip ? Qt::Checked : Qt::Unchecked);
    }
    if (!wanted.empty()) {
        cli::complain(QStringLiteral("No track %1 on the disc").arg(*wanted.begin()));
        return 2;
    }

    if (options.out)
        form.spSkinEdit1->setText(*options.out);
    const QString folder = form.spSkinEdit1->text();
    if (!QDir().mkpath(folder)) {
        cli::complain(QStringLiteral("Cannot create the output folder ") + folder);
        return 1;
    }
    // As the rip command does: a fresh handle and TOC for the read.
    if (!form.drive.openAndReadToc()) {
        cli::complain(texts::noDisc());
        return 1;
    }

    RipEngine engine;
    QEventLoop loop;
    int status = 1;
    QObject::connect(&engine, &RipEngine::trackSaved, [](const QString& caption, const QString& path) {
        cli::printLine(QStringLiteral("Track ") + caption + QLatin1Char('\t') + QDir::toNativeSeparators(path));
        std::fflush(stdout);  // a line per track as it is saved, also into a pipe
    });
    QObject::connect(&engine, &RipEngine::finished, &loop, [&](const RipResult& result) {
        switch (result.end) {
        case RipResult::End::Finished: status = 0; break;
        case RipResult::End::Stopped: status = exitStopped; break;
        case RipResult::End::Failed:
            cli::complain(result.message);
            status = 1;
            break;
        }
        loop.quit();
    });
    StopSignals stopSignals([&engine] { engine.stop(); });
    engine.begin(ripJobFromMainForm(form));
    QTimer::singleShot(0, &engine, &RipEngine::Rip_now);
    loop.exec();
    return status;
}

} // namespace

// Rips the disc in a drive without a window: the same rows, names, folder, tags, playlist and
// settings as the window, one line per saved track on stdout.
HeadlessCommand ripCommand()
{
    return {QStringLiteral("--rip"),
            {QStringLiteral("  --rip [--drive D] [--format mp3|wav|ogg] [--tracks LIST] [--out DIR] [--cddb|--no-cddb]"),
             QStringLiteral("                         rip tracks of LIST (like 1,3-5; default all) of the disc in"),
             QStringLiteral("                         drive D into DIR (default: the folder the window derives"),
             QStringLiteral("                         from artist and album), named from CDDB unless --no-cddb"),
             QStringLiteral("                         (default: the cddb_automatically setting); exit 0 when every"),
             QStringLiteral("                         track was saved, 1 on failure, 130 when stopped by Ctrl+C")},
            [](const QStringList& arguments) {
                QString error;
                const std::optional<RipOptions> options = parseOptions(arguments, error);
                if (!options) {
                    cli::complain(error);
                    return 2;
                }
                return rip(*options);
            },
            true};
}

} // namespace ripper
