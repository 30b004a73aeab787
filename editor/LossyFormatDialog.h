#pragma once
// The MP3 and Ogg Vorbis convert dialogs' three lists: "Frequency" (HZ, ending in one blank
// item), "Bitrate" (KBPS) and "Channels" (MONO, STEREO), preset 44100, 128 and STEREO.
#include "editor/ConvertDialog.h"

#include <QComboBox>
#include <optional>

namespace editor {

class LossyFormatDialog : public ConvertDialog {
    Q_OBJECT
public:
    LossyFormatDialog(EditorControl& control, const QString& title, const QStringList& frequencies, QWidget* parent);

    QComboBox* cmbFrequency;
    QComboBox* cmbBitrate;
    QComboBox* cmbChannels;

protected:
    // The chosen numbers; nothing when a list holds no number (the blank frequency).
    std::optional<int> frequency() const;
    std::optional<int> bitrate() const;
    int channels() const { return cmbChannels->currentIndex() == 0 ? 1 : 2; }
};

} // namespace editor
