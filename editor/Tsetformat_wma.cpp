/*
 * Lets the user pick one of a fixed set of WMA profiles by its description; the format step passes
 * the choice's 1-based profile number to FileFormat.SetWmaProfile. The combo box is filled from
 * one shared list, so that list's order alone ties each text to the number the control receives.
 */
#include "editor/Tsetformat_wma.h"

#include "editor/EditorControl.h"

#include <QFormLayout>

namespace editor {

// The static list is built on the first call and shared by every dialog afterwards; C++ runs that
// first initialization once, even across threads. Its 51 texts map to profile numbers 1 through 51
// by position, so inserting, removing or reordering a text changes which profile every later entry
// selects. The rate, bit depth, channels and bitrate at the start of each text are display only,
// since nothing here parses them.
const QStringList& Tsetformat_wma::profiles()
{
    static const QStringList texts{
        QStringLiteral("8,000 Hz; 16 Bit; Mono; 8 kbps. Video for dial-up modems or single channel ISDN (28.8 to 56 Kbps) "),
        QStringLiteral("32,000 Hz; 16 Bit; Stereo; 32 kbps. Video for LAN, cable modem, or xDSL (100 to 768 Kbps) "),
        QStringLiteral("8,000 Hz; 16 Bit; Mono; 8 kbps. Video for dial-up modems or LAN (28.8 to 100 Kbps)"),
        QStringLiteral("8,000 Hz; 16 Bit; Mono; 4 kbps. Video with voice emphasis for dial-up modems (28.8 Kbps)"),
        QStringLiteral("8,000 Hz; 16 Bit; Mono; 8 kbps. Video with audio emphasis for dial-up modems (28.8 Kbps)"),
        QStringLiteral("8,000 Hz; 16 Bit; Mono; 8 kbps. Video for Web servers (28.8 Kbps)"),
        QStringLiteral("11,025 Hz; 16 Bit; Mono; 10 kbps. Video for Web servers (56 Kbps)"),
        QStringLiteral("11,025 Hz; 16 Bit; Mono; 10 kbps. Video for single-channel ISDN (64 Kbps)"),
        QStringLiteral("16,000 Hz; 16 Bit; Mono; 16 kbps. Video for e-mail and dual-channel ISDN (128 Kbps)"),
        QStringLiteral("32,000 Hz; 16 Bit; Stereo; 32 kbps. Video for broadband NTSC (256 Kbps)"),
        QStringLiteral("32,000 Hz; 16 Bit; Stereo; 32 kbps. Video for broadband NTSC (384 Kbps)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 64 kbps. Video for broadband NTSC (768 Kbps)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 128 kbps. Video for broadband NTSC (1500 Kbps total)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 128 kbps. Video for broadband NTSC (2 Mbps total)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 128 kbps. Video for broadband film content (768 Kbps)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 128 kbps. Video for broadband film content (1500 Kbps total)"),
        QStringLiteral("8,000 Hz; 16 Bit; Mono; 6 kbps. Audio for low bit rate voice-oriented content (6.5 Kbps)"),
        QStringLiteral("22,050 Hz; 16 Bit; Mono; 20 kbps. Audio for FM radio quality for dial-up modems (28.8 Kbps mono)"),
        QStringLiteral("22,050 Hz; 16 Bit; Stereo; 20 kbps. Audio for FM radio quality for dial-up modems (28.8 Kbps stereo)"),
        QStringLiteral("32,000 Hz; 16 Bit; Stereo; 32 kbps. Audio for dial-up modems (56 Kbps stereo)"),
        QStringLiteral("32,000 Hz; 16 Bit; Stereo; 48 kbps. Audio for single-channel ISDN (64 Kbps stereo)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 64 kbps.  Audio for near-CD quality (64 Kbps stereo)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 96 kbps. Audio for CD-quality (96 Kbps stereo)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 128 kbps. Audio for CD-quality transparency (128 Kbps stereo)"),
        QStringLiteral("22,050 Hz; 16 Bit; Stereo; 32 kbps. Video for color PDA devices (225 Kbps)"),
        QStringLiteral("22,050 Hz; 16 Bit; Stereo; 32 kbps. Video for color PDA devices (150 Kbps)"),
        QStringLiteral("22,050 Hz; 16 Bit; Stereo; 32 kbps. Windows Media Video for Color Pocket PCs (225 Kbps)"),
        QStringLiteral("22,050 Hz; 16 Bit; Stereo; 32 kbps. Windows Media Video for Color Pocket PCs (150 Kbps)"),
        QStringLiteral("8,000 Hz; 16 Bit; Mono; 8 kbps. Windows Media Video for Dial-up Modems or Single-channel ISDN (28.8 to 56 Kbps)"),
        QStringLiteral("32,000 Hz; 16 Bit; Stereo; 32 kbps. Windows Media Video for LAN, Cable Modem, or xDSL (100 to 768 Kbps)"),
        QStringLiteral("8,000 Hz; 16 Bit; Mono; 8 kbps. Windows Media Video for Dial-up Modems or LAN (28.8 to 100 Kbps)"),
        QStringLiteral("8,000 Hz; 16 Bit; Mono; 5 kbps. Windows Media Video for Dial-up Modems (28.8 Kbps)"),
        QStringLiteral("11,025 Hz; 16 Bit; Mono; 10 kbps. Windows Media Video for Dial-up Modems (56 Kbps)"),
        QStringLiteral("16,000 Hz; 16 Bit; Mono; 16 kbps. Windows Media Video for Local Area Network (100 Kbps)"),
        QStringLiteral("32,000 Hz; 16 Bit; Stereo; 40 kbps. Windows Media Video for Local Area Network (256 Kbps)"),
        QStringLiteral("32,000 Hz; 16 Bit; Stereo; 48 kbps. Windows Media Video for Local Area Network (384 Kbps)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 64 kbps. Windows Media Video for Local Area Network (768 Kbps)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 64 kbps. Windows Media Video for Broadband (NTSC, 700 Kbps)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 128 kbps. Windows Media Video for Broadband (NTSC, 1400 Kbps)"),
        QStringLiteral("32,000 Hz; 16 Bit; Stereo; 48 kbps. Windows Media Video for Broadband (PAL, 384 Kbps)"),
        QStringLiteral("44,000 Hz; 16 Bit; Stereo; 64 kbps. Windows Media Video for Broadband (PAL, 700 Kbps)"),
        QStringLiteral("22,050 Hz; 16 Bit; Mono; 20 kbps. Windows Media Audio for Dial-up Modem (Mono, 28.8 Kbps)"),
        QStringLiteral("22,050 Hz; 16 Bit; Stereo; 20 kbps. Windows Media Audio for Dial-up Modem (FM Radio Stereo, 28.8 Kbps)"),
        QStringLiteral("32,000 Hz; 16 Bit; Stereo; 32 kbps. Windows Media Audio for Dial-up Modem (32 Kbps)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 48 kbps. Windows Media Audio for Dial-up Modem (Near CD quality, 48 Kbps)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 64 kbps. Windows Media Audio for Dial-up Modem (CD quality, 64 Kbps)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 96 kbps. Windows Media Audio for ISDN (Better than CD quality, 96 Kbps)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 128 kbps. Windows Media Audio for ISDN (Better than CD quality, 128 Kbps)"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 64 kbps. Windows Media Fair Quality based VBR for Broadband"),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 64 kbps. Windows Media High Quality based VBR for Broadband."),
        QStringLiteral("44,100 Hz; 16 Bit; Stereo; 64 kbps.  Best Quality based VBR for Broadband."),
    };
    return texts;
}

Tsetformat_wma::Tsetformat_wma(EditorControl& control, QWidget* parent)
    : ConvertDialog(control, QStringLiteral("WMA"), parent)
{
    // Parented to the dialog, so Qt deletes it along with the dialog.
    cmbProfile = new QComboBox(this);
    cmbProfile->addItems(profiles());
    // Index 14 is preselected: the 44,100 Hz, 128 kbps text for broadband film content at 768
    // Kbps, which formatStep sends as profile 15.
    cmbProfile->setCurrentIndex(14);
    // With this policy the box sizes itself for 48 characters plus an icon, not for the longest
    // profile text, which runs past 100 characters. This keeps the dialog at a usable width.
    cmbProfile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbProfile->setMinimumContentsLength(48);
    auto* form = new QFormLayout;
    // The profile row sits in its own form layout, appended to the base dialog's body layout.
    form->addRow(QStringLiteral("WMAProfile"), cmbProfile);
    body()->addLayout(form);
}

// The current index is 0-based and profile numbers are 1-based, hence the + 1: the first text
// sends 1 and the last sends 51. The step's success is whatever SetWmaProfile returns.
bool Tsetformat_wma::formatStep() { return m_control.FileFormat.SetWmaProfile(cmbProfile->currentIndex() + 1); }

} // namespace editor
