/*
 * Turns a RipError into the message the user sees and chooses what the Ripping window does
 * afterwards. ripErrorText() picks a sentence by kind, filling in the track caption and either the
 * row's file name or the concerned path in native separators; windowAfter() maps the kind to a
 * WindowAfterError.
 */
#include "ripper/RipErrorText.h"

#include <QDir>

namespace ripper {

QString ripErrorText(const RipError& error)
{
    using Kind = RipError::Kind;
    switch (error.kind) {
    case Kind::None:
        // None has no text: the caller gets an empty string.
        return {};
    case Kind::ReadFailed:
        // arg(track, name) fills %1 with the caption and %2 with the file name, e.g. "Track 02
        // could not be read from the CD, so Track-02.mp3 was not saved."
        return QStringLiteral("Track %1 could not be read from the CD, so %2 was not saved.")
            .arg(error.track, error.name);
    case Kind::FileFailed:
        return QStringLiteral(
                   "Track %1 could not be written to %2: the folder cannot be written to or the disk is full.")
            .arg(error.track, QDir::toNativeSeparators(error.file));
    case Kind::NameTooLong:
        return QStringLiteral("Track %1 could not be written to %2: the path is too long for the file system.")
            .arg(error.track, QDir::toNativeSeparators(error.file));
    case Kind::TrackTooLong:
        return QStringLiteral("Track %1 is too long for a WAV file, so %2 was not saved.").arg(error.track, error.name);
    case Kind::EncoderRefused:
    case Kind::EncodeFailed:
    case Kind::EncodeFinishFailed:
    case Kind::OggRefused:
    case Kind::FlacRefused:
        // These kinds show the encoder's own text alone, without the track caption.
        return error.detail;
    case Kind::OggFailed:
    case Kind::FlacFailed:
        return QStringLiteral("Track %1: %2").arg(error.track, error.detail);
    case Kind::TagFailed:
        return QStringLiteral("Track %1: the tag could not be written to %2.")
            .arg(error.track, QDir::toNativeSeparators(error.file));
    case Kind::FolderBusy:
        return QStringLiteral("Another rip is writing into %1. Wait until it has finished, or choose another output folder.")
            .arg(QDir::toNativeSeparators(error.file));
    case Kind::PlaylistFailed:
        return QStringLiteral("The playlist could not be written to %1.").arg(QDir::toNativeSeparators(error.file));
    }
    // Reached only for a value outside the listed kinds, since each case returns above.
    return {};
}

WindowAfterError windowAfter(const RipError& error)
{
    switch (error.kind) {
    case RipError::Kind::EncodeFailed:
        return WindowAfterError::StayOpen;
    case RipError::Kind::EncodeFinishFailed:
        return WindowAfterError::StayOpenCaptionClose;
    default:
        // Every other kind, None included, closes the window.
        return WindowAfterError::Close;
    }
}

} // namespace ripper
