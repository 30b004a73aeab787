/*
 * Offers MP3 sample rates from 96000 down to 6000 Hz. The format step fails early when frequency
 * or bitrate has no value; otherwise it passes frequency, bitrate and channels to SetMp3Format.
 */
#include "editor/Tsetformat_mp3.h"

#include "editor/EditorControl.h"

namespace editor {

namespace {
QStringList frequencies()
{
    QStringList list{QStringLiteral("96000"), QStringLiteral("88200")};
    for (int rate : {48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 6000})
        list << QString::number(rate);
    return list;
}
} // namespace

Tsetformat_mp3::Tsetformat_mp3(EditorControl& control, QWidget* parent)
    : LossyFormatDialog(control, QStringLiteral("MP3"), frequencies(), parent)
{
}

bool Tsetformat_mp3::formatStep()
{
    if (!frequency() || !bitrate())
        return false;
    return m_control.FileFormat.SetMp3Format(*frequency(), *bitrate(), channels());
}

} // namespace editor
