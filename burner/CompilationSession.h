#pragma once

// CompilationSession: the burner's compilation without widgets. The disc kind, the audio track
// list and the data-disc list (both held by the recording control, which writes them), the
// rules that change them, the rows each disc kind shows and which audio track each row stands
// for, the modified flag, the playlist file name and the disc usage figures. The main window
// shows and edits it; --burn builds one the same way, so the window and the command line can
// never disagree on what is burned.
//
// - The control is the one place the lists live: the session changes them only through its
//   calls and reads them back through its enumerations, so nothing is kept twice.
// - add(): every file the control accepts joins the audio track list at its end, and a file
//   whose extension is "mp3" in any case joins the data disc too, under its file name; a name
//   the data disc already has (in any letter case: another folder's file of the same name, or
//   the same file added again) gets " (2)", " (3)", ... before its extension, so every MP3 the
//   user added is on the disc. What the control accepts is the control's decision.
// - The n-th data-disc entry of a file stands for the n-th audio track of that file; Remove
//   takes out the track a row stands for and one data-disc entry of its file. A move reorders
//   the audio tracks, and the data disc follows that order.
// - Every change of the lists sets the modified flag; loading a playlist clears it.
//
// Thread: the one that owns the control (the user-interface thread, or the command's main
// thread). Nothing here blocks.
//
//   burner::CompilationSession session(writer);
//   session.addFiles({"/m/a.mp3", "/m/b.wav"});        // both audio tracks; a.mp3 on the data disc
//   session.setDiscKind(burner::DiscKind::Mp3Cd);
//   for (const burner::CompilationRow& row : session.rows()) ...
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace cdwriter {
class TCDWriterXP;
}

namespace burner {

enum class DiscKind { AudioCd, Mp3Cd };

// One audio track: the file and its length in 2,352-byte blocks.
struct CompilationTrack {
    QString path;
    int blocks = 0;
    bool operator==(const CompilationTrack&) const = default;
};

// One file of the data disc's root folder.
struct DataDiscItem {
    QString name;
    QString sourcePath;
    std::int64_t bytes = 0;
    bool operator==(const DataDiscItem&) const = default;
};

// What is burned: compare two of them to know two sessions burn the same disc.
struct CompilationContents {
    DiscKind kind = DiscKind::AudioCd;
    std::vector<CompilationTrack> tracks;
    std::vector<DataDiscItem> dataDisc;
    bool operator==(const CompilationContents&) const = default;
};

// One row of the visible list of the current disc kind.
struct CompilationRow {
    QString path;            // the track's file, or the data-disc item's source
    int audioTrack = -1;     // the 0-based audio track the row stands for; -1 when none
    int blocks = 0;          // the length of that audio track
    std::int64_t bytes = 0;  // a data row: the file's size
};

// The usage line under the list and the gauge beside it.
struct CompilationUsage {
    QString line;
    int gaugePercent = 0;
};

class CompilationSession {
public:
    enum class Move { First, Previous, Next, Last };

    explicit CompilationSession(cdwriter::TCDWriterXP& control);

    cdwriter::TCDWriterXP& control() const { return m_control; }

    DiscKind discKind() const { return m_kind; }
    bool isAudioCd() const { return m_kind == DiscKind::AudioCd; }
    // Changes which list the rows show; the lists stay as they are.
    void setDiscKind(DiscKind kind) { m_kind = kind; }

    // The compilation differs from its playlist file.
    bool isModified() const { return m_modified; }
    void setModified(bool modified);
    // Called with the new state whenever the flag is set (the window's Save command follows it).
    std::function<void(bool)> modifiedChanged;

    // The playlist the compilation was opened from or saved to; empty until then.
    QString playlistFileName;
    // The name the burned disc carries as its title (CD-TEXT, an image's cue sheet): the
    // playlist's file name without folder and extension, else `imageName` (the name the user
    // gave the image), else none.
    QString discTitle(const QString& imageName = {}) const;

    // True when `path` also joins the data disc (an MP3 file).
    static bool joinsDataDisc(const QString& path);

    // The per-file step: appends the file (made absolute) as an audio track, an MP3 to the data
    // disc too. False, with nothing changed, when the control refuses it. Leaves the flag alone.
    bool add(const QString& path);
    // add() for each file in order, calling `added` (path, accepted) after each; then the
    // compilation is modified. Answers the refused files.
    QStringList addFiles(const QStringList& paths, const std::function<void(const QString&, bool)>& added = {});
    // Both lists emptied and the playlist name forgotten; the compilation is modified (a new,
    // unsaved one).
    void clearAsNew();
    // The compilation replaced by `paths` as a playlist file names them; not modified.
    QStringList load(const QStringList& paths, const std::function<void(const QString&, bool)>& added = {});

    // Removes what row `row` of the current view stands for. False when there is no such row.
    bool remove(int row);
    // Moves row `row` of the current view; answers the row it now stands on, or -1 when nothing
    // moved (no such row, already first or last).
    int move(int row, Move how);

    std::vector<CompilationTrack> audioTracks() const;
    // The audio tracks whose file is not on the data disc (WAV files, or an MP3 the control
    // would not take there), in track order.
    QStringList leftOffDataDisc() const;
    std::vector<DataDiscItem> dataDiscItems() const;
    CompilationContents contents() const;
    // The rows of the current disc kind, in list order.
    std::vector<CompilationRow> rows() const;

    // The disc's capacity in blocks: the control's answer, else the 80-minute default.
    std::int64_t capacityBlocks() const;
    // Blocks the current disc kind uses (audio blocks or data blocks).
    std::int64_t usedBlocks() const;
    CompilationUsage usage() const;

private:
    // `fileName`, or "name (n).ext" with the first n that no entry of `items` has.
    static QString freeDataDiscName(const QString& fileName, const std::vector<DataDiscItem>& items);
    void addToDataDisc(const QString& path, std::vector<DataDiscItem>& items);
    QStringList addEach(const QStringList& paths, const std::function<void(const QString&, bool)>& added);
    // Rebuilds the data disc from the MP3 files of `tracks`, in their order.
    void resyncDataDisc(const std::vector<CompilationTrack>& tracks);

    cdwriter::TCDWriterXP& m_control;
    DiscKind m_kind = DiscKind::AudioCd;
    bool m_modified = false;
};

} // namespace burner
