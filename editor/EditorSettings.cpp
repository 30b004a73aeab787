/*
 * Maps the editor's settings onto sections and keys of an IniFile. The nineteen depth values are
 * read once in the constructor and then served from memory, while every other value is read from
 * the file on each call. One template, readStyle, fills either the live control's colours and
 * scales or temporary copies for viewStyle. storeStyle writes the same keys back in the same
 * order. Style and recent-file writes are grouped between beginBatch and commitBatch, so each is
 * saved as one step.
 */
#include "editor/EditorSettings.h"

#include "editor/EditorControl.h"

namespace editor {

namespace {

// Indexed by Depth's underlying value, so entries must stay in the enum's order. Each gives the
// section, the key and the fallback used when the file lacks that key.
constexpr DepthKey kDepthKeys[kDepthCount] = {
    {"operations", "insert_silence", 340}, {"operations", "amplify_plus", 50}, {"operations", "amplify_reduce", 50},
    {"operations", "stretch_plus", 20},    {"operations", "stretch_reduce", 20}, {"operations", "normalize", 80},
    {"operations", "flanger", 40},         {"operations", "vibrato", 40},      {"operations", "delay", 80},
    {"operations", "reverb", 40},          {"operations", "compressor", 30},   {"operations", "phaser", 20},
    {"operations", "chorus", 40},          {"filters", "notch", 50},           {"filters", "band_pass", 100},
    {"filters", "high_pass", 100},         {"filters", "low_pass", 100},       {"filters", "high_shelf", 100},
    {"filters", "low_shelf", 100},
};

const QString kColor = QStringLiteral("color");
const QString kScales = QStringLiteral("scales");
const QString kGeneral = QStringLiteral("general");
const QString kRecent = QStringLiteral("recent");

// The colour keys and members in the order they are applied and stored.
struct ColourKey {
    const char* key;
    // A pointer to member lets one loop read or write any colour field, so readStyle and
    // storeStyle walk the same table.
    int EditorControl::ColorsObject::*member;
};
constexpr ColourKey kColourKeys[] = {
    {"DigitalWaveform", &EditorControl::ColorsObject::DigitalWaveform},
    {"Background", &EditorControl::ColorsObject::Background},
    {"SelectDigitalWaveform", &EditorControl::ColorsObject::SelectDigitalWaveform},
    {"SelectBackground", &EditorControl::ColorsObject::SelectBackground},
    {"Grid", &EditorControl::ColorsObject::Grid},
    {"Cursor", &EditorControl::ColorsObject::Cursor},
    {"PlayCursor", &EditorControl::ColorsObject::PlayCursor},
    {"Boundary", &EditorControl::ColorsObject::Boundary},
    {"Scales", &EditorControl::ColorsObject::Scales},
};

} // namespace

const DepthKey& depthKey(Depth depth) { return kDepthKeys[size_t(depth)]; }

EditorSettings::EditorSettings(const QString& path)
    : m_ini(path)
{
    // A missing key yields the table's default, so a fresh file still gives every depth a value.
    for (int i = 0; i < kDepthCount; ++i)
        m_depths[size_t(i)] = m_ini.readInteger(QLatin1String(kDepthKeys[i].section), QLatin1String(kDepthKeys[i].key),
                                                kDepthKeys[i].defaultValue);
}

bool EditorSettings::storeDepth(Depth which, int value)
{
    // Memory is updated before the write, so depth() returns the new value even when the write
    // fails.
    m_depths[size_t(which)] = value;
    const auto& key = depthKey(which);
    return m_ini.writeInteger(QLatin1String(key.section), QLatin1String(key.key), value);
}

int EditorSettings::fileBuffer() const
{
    return m_ini.readInteger(kGeneral, QStringLiteral("filebuffer"), kDefaultFileBuffer);
}
int EditorSettings::inputDevice() const { return m_ini.readInteger(kGeneral, QStringLiteral("inputdevice"), 0); }
int EditorSettings::outputDevice() const { return m_ini.readInteger(kGeneral, QStringLiteral("outputdevice"), 0); }

// The key is used as given, so any name under general can be written.
bool EditorSettings::storeGeneral(const char* key, int value)
{
    return m_ini.writeInteger(kGeneral, QLatin1String(key), value);
}

bool EditorSettings::markerPanel() const
{
    return m_ini.readBool(QStringLiteral("makerpanel"), QStringLiteral("checked"), false);
}

bool EditorSettings::storeMarkerPanel(bool shown)
{
    return m_ini.writeBool(QStringLiteral("makerpanel"), QStringLiteral("checked"), shown);
}

template <typename Colours, typename Scale>
void EditorSettings::readStyle(Colours& colours, Scale& scaleX, Scale& scaleY) const
{
    // A default-built ColorsObject supplies the fallback for each colour key missing from the
    // file.
    const EditorControl::ColorsObject defaults;
    for (const auto& colour : kColourKeys)
        colours.*colour.member = m_ini.readInteger(kColor, QLatin1String(colour.key), defaults.*colour.member);
    // Booleans travel to the scales as 16-bit true (-1) or false (0).
    auto flag = [this](const char* key, bool fallback) {
        return std::int16_t(m_ini.readBool(kScales, QLatin1String(key), fallback) ? -1 : 0);
    };
    scaleX.Visible = flag("ScaleXVisible", true);
    scaleX.Grid = flag("ScaleXGrid", false);
    // Missing type keys fall back to 2 for the horizontal scale and 1 for the vertical one, with
    // orientation 1.
    scaleX.Type = m_ini.readInteger(kScales, QStringLiteral("ScaleXType_"), 2);
    scaleY.Visible = flag("ScaleYVisible", true);
    scaleY.Grid = flag("ScaleYGrid", false);
    scaleY.Type = m_ini.readInteger(kScales, QStringLiteral("ScaleYType_"), 1);
    scaleY.Orientation = m_ini.readInteger(kScales, QStringLiteral("ScaleYOrientation"), 1);
}

void EditorSettings::applyStyle(EditorControl& control) const
{
    // The values land directly in the control's members; applyStyle then makes them take effect.
    readStyle(control.Colors, control.ScaleX, control.ScaleY);
    control.applyStyle();
}

audioeditor::ViewStyle EditorSettings::viewStyle() const
{
    EditorControl::ColorsObject colours;
    EditorControl::ScaleObject scaleX, scaleY;
    readStyle(colours, scaleX, scaleY);
    return EditorControl::viewStyleOf(colours, scaleX, scaleY);
}

bool EditorSettings::storeStyle(const EditorControl& control)
{
    // The results of the single writes are not checked; commitBatch's result is what the caller
    // gets.
    m_ini.beginBatch();
    for (const auto& colour : kColourKeys)
        m_ini.writeInteger(kColor, QLatin1String(colour.key), control.Colors.*colour.member);
    // Any non-zero flag, such as -1, is stored as true.
    m_ini.writeBool(kScales, QStringLiteral("ScaleXVisible"), control.ScaleX.Visible != 0);
    m_ini.writeBool(kScales, QStringLiteral("ScaleXGrid"), control.ScaleX.Grid != 0);
    m_ini.writeInteger(kScales, QStringLiteral("ScaleXType_"), control.ScaleX.Type);
    m_ini.writeBool(kScales, QStringLiteral("ScaleYVisible"), control.ScaleY.Visible != 0);
    m_ini.writeBool(kScales, QStringLiteral("ScaleYGrid"), control.ScaleY.Grid != 0);
    m_ini.writeInteger(kScales, QStringLiteral("ScaleYType_"), control.ScaleY.Type);
    m_ini.writeInteger(kScales, QStringLiteral("ScaleYOrientation"), control.ScaleY.Orientation);
    return m_ini.commitBatch();
}

QStringList EditorSettings::recentFiles() const
{
    QStringList files;
    // Slots file1 to file8 are read in order and empty ones are skipped, so file1=a, file2 blank
    // and file3=b give [a, b].
    for (int i = 1; i <= kRecentFiles; ++i) {
        const QString path = m_ini.readString(kRecent, QStringLiteral("file%1").arg(i));
        if (!path.isEmpty())
            files << path;
    }
    return files;
}

bool EditorSettings::addRecentFile(const QString& path)
{
    QStringList files = recentFiles();
    // Removing first keeps the list free of duplicates: [a, b, c] plus b becomes [b, a, c].
    files.removeAll(path);
    files.prepend(path);
    m_ini.beginBatch();
    // Only eight slots are written, so a ninth entry falls off the end. Slots past the list's size
    // get an empty string, which clears older entries.
    for (int i = 1; i <= kRecentFiles; ++i)
        m_ini.writeString(kRecent, QStringLiteral("file%1").arg(i), i <= files.size() ? files[i - 1] : QString());
    return m_ini.commitBatch();
}

} // namespace editor
