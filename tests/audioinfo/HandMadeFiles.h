#pragma once

// Byte-exact WAV, MPEG audio, ID3v2, Ogg and ASF pieces for the reader tests, built by hand so
// each test states exactly what a header says.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

namespace infotest {

QByteArray le16(quint32 value);
QByteArray le32(quint32 value);
QByteArray le64(quint64 value);
QByteArray be32(quint32 value);

// A RIFF chunk: id, 32-bit size, body, and the pad byte of an odd body.
QByteArray riffChunk(const char* id, const QByteArray& body);
// The 16 bytes of a PCM format chunk body.
QByteArray pcmFormat(quint16 channels, quint32 sampleRate, quint16 bits);
// RIFF/WAVE around the given chunks; the RIFF size is right for them.
QByteArray wave(const QByteArray& chunks);

// `count` MPEG frames of the given four-byte header, each its frame size long.
QByteArray mpegFrames(quint32 header, int frameSize, int count);

// An ID3v2 tag of the given major version around ready frames.
QByteArray id3v2Tag(int version, const QByteArray& frames);
// A version 3/4 frame (plain 32-bit size, or synchsafe for `synchsafeSize`), or a version 2
// frame for a three-letter id.
QByteArray id3v2Frame(const char* id, const QByteArray& body, bool synchsafeSize = false,
                      quint8 secondFlags = 0);
// A text frame body: encoding 0 with Latin-1, encoding 1 with UTF-16 and a byte-order mark.
QByteArray latin1Body(const QString& text);
QByteArray utf16Body(const QString& text, bool bigEndian = false);

// An Ogg page holding one whole packet.
QByteArray oggPage(const QByteArray& packet, quint64 granule, quint32 sequence);
QByteArray vorbisIdentification(quint8 channels, quint32 sampleRate, qint32 nominalBitRate);
QByteArray vorbisComments(const QList<QByteArray>& comments);
// A whole small Vorbis "file": identification, comments, one audio page with `lastGranule`.
QByteArray oggVorbis(quint8 channels, quint32 sampleRate, qint32 nominalBitRate,
                     const QList<QByteArray>& comments, quint64 lastGranule, int audioBytes);

// ASF: GUIDs in their on-disk order, objects and a whole header.
QByteArray asfGuid(const char* text);
QByteArray asfObject(const QByteArray& guid, const QByteArray& body);
QByteArray asfFileProperties(quint32 maxBitRate, quint64 playDuration100ns, quint64 prerollMs,
                             quint32 flags = 2);
QByteArray asfStreamProperties(quint16 channels, quint32 sampleRate, quint32 bytesPerSecond);
QByteArray asfContentDescription(const QString& title, const QString& author,
                                 const QString& description);
// Descriptors of (name, type, value bytes).
struct AsfDescriptor {
    QString name;
    quint16 type;
    QByteArray value;
};
QByteArray asfExtendedContentDescription(const QList<AsfDescriptor>& descriptors);
QByteArray asfUtf16(const QString& text);  // UTF-16LE with its terminating 0
QByteArray asfHeader(const QList<QByteArray>& objects);

class Folder {
public:
    // Writes the file and returns its path.
    QString file(const QString& name, const QByteArray& bytes) const;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace infotest
