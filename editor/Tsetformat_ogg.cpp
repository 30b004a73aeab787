/*
 * Supplies the Ogg Vorbis rate list to the lossy format dialog. The format step returns false when
 * frequency or bitrate has no value. Otherwise it calls SetOggFormat with frequency, channels,
 * bitrate and the fixed trailing arguments 0, 0 and 50.
 */
#include "editor/Tsetformat_ogg.h"

#include "editor/EditorControl.h"

namespace editor {

namespace {
QStringList frequencies()
{
    QStringList list{QStringLiteral("96000"), QStringLiteral("96000"), QStringLiteral("88200")};
    for (int rate : {48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 6000})
        list << QString::number(rate);
    return list;
}
} // namespace

Tsetformat_ogg::Tsetformat_ogg(EditorControl& control, QWidget* parent)
    : LossyFormatDialog(control, QStringLiteral("Ogg Vorbis"), frequencies(), parent)
{
}

bool Tsetformat_ogg::formatStep()
{
    if (!frequency() || !bitrate())
        return false;
    return m_control.FileFormat.SetOggFormat(*frequency(), channels(), *bitrate(), 0, 0, 50);
}

} // namespace editor
