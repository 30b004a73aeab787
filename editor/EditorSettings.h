#pragma once
// The editor's keys of settings.ini (its sections only: color, scales, general's inputdevice,
// outputdevice and filebuffer, operations, filters, makerpanel, recent), their defaults, and
// the nineteen depth values the Operations and Filters commands pass, held in memory from start
// to exit. Reads and writes go through common::IniFile on the suite's settings file, so other
// programs' sections survive and a failed write leaves the file as it was.
//
//   EditorSettings settings(common::settingsFilePath());
//   int amplify = 100 + settings.depth(Depth::AmplifyPlus);
//
// User-interface thread only.
#include "audioeditor/view/ViewStyle.h"
#include "common/IniFile.h"

#include <QString>
#include <QStringList>
#include <array>

namespace editor {

class EditorControl;

// The depth values, in the order Options stores them.
enum class Depth {
    InsertSilence, AmplifyPlus, AmplifyReduce, StretchPlus, StretchReduce, Normalize, Flanger, Vibrato, Delay,
    Reverb, Compressor, Phaser, Chorus, Notch, BandPass, HighPass, LowPass, HighShelf, LowShelf
};
constexpr int kDepthCount = 19;

struct DepthKey {
    const char* section;
    const char* key;
    int defaultValue;
};
const DepthKey& depthKey(Depth depth);

class EditorSettings {
public:
    static constexpr int kDefaultFileBuffer = 20000;
    static constexpr int kRecentFiles = 8;

    explicit EditorSettings(const QString& path);
    common::IniFile& ini() { return m_ini; }

    // The depth values in memory (read at start).
    int depth(Depth which) const { return m_depths[size_t(which)]; }
    // Puts the value in memory and stores it; false (memory changed all the same) when the file
    // could not be written.
    bool storeDepth(Depth which, int value);

    int fileBuffer() const;
    int inputDevice() const;
    int outputDevice() const;
    bool storeGeneral(const char* key, int value);

    bool markerPanel() const;

    // Colours and scales onto the control (start) and back into the file (close).
    void applyStyle(EditorControl& control) const;
    // The drawing style they give, for pictures drawn without the window.
    audioeditor::ViewStyle viewStyle() const;
    bool storeStyle(const EditorControl& control);
    bool storeMarkerPanel(bool shown);

    // The recent-files list, newest first.
    QStringList recentFiles() const;
    bool addRecentFile(const QString& path);

private:
    template <typename Colours, typename Scale>
    void readStyle(Colours& colours, Scale& scaleX, Scale& scaleY) const;

    common::IniFile m_ini;
    std::array<int, kDepthCount> m_depths{};
};

} // namespace editor
