/*
 * Moves audio between the engine and the system clipboard as WAV bytes. Copying has the engine
 * fill its clip, writes the clip to a WAV in a temporary folder, and puts the file's bytes on the
 * clipboard under two WAV MIME types. Pasting writes those bytes back to a temporary file, or
 * takes the first local-file URL on the clipboard, and hands the path to the engine's
 * PasteFromFile. Every failure ends in the engine's lastError and a false return.
 */
#include "audioeditor/clipboard/EditorClipboard.h"

#include "audioeditor/EditorEngine.h"
#include "audioeditor/formats/DocumentSaver.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace audioeditor {

namespace {

// Both types are offered on copy and either is accepted on paste; audio/wav wins when both are
// present.
const QString kWav = QStringLiteral("audio/wav");
const QString kXWav = QStringLiteral("audio/x-wav");

} // namespace

bool EditorClipboard::CopyToClipboard()
{
    // Copy fills the engine's clip from the selection; its failure has already set the reason.
    if (!m_engine.Copy())
        return false;
    const Clip& clip = m_engine.clip();
    DocumentState state;
    // The document's store is used so the clip's blocks can be read when the saver writes them.
    state.store = m_engine.document()->store();
    state.sampleRate = clip.sampleRate;
    state.channels = clip.channels;
    // QTemporaryDir deletes the folder and the WAV in it when this function returns, so the bytes
    // must be read before then.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        m_engine.setLastError(QStringLiteral("No temporary folder for the clipboard: %1").arg(folder.errorString()));
        return false;
    }
    // The default WAV format keeps the samples as they are (16-bit or float).
    const QString path = folder.filePath(QStringLiteral("clip.wav"));
    const formats::SaveResult saved = formats::saveDocument(state, false, path, formats::FileFormat(), formats::FileInfo());
    if (!saved.ok()) {
        m_engine.setLastError(saved.error);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_engine.setLastError(file.errorString());
        return false;
    }
    const QByteArray wav = file.readAll();
    auto* data = new QMimeData;
    data->setData(kWav, wav);
    data->setData(kXWav, wav);
    // The clipboard takes ownership of the QMimeData.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

bool EditorClipboard::PasteFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) {
        m_engine.setLastError(QString::fromUtf8(kNoAudioText));
        return false;
    }
    const QString wavType = data->hasFormat(kWav) ? kWav : data->hasFormat(kXWav) ? kXWav : QString();
    if (!wavType.isEmpty()) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("clip.wav"));
        QFile file(path);
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(data->data(wavType)) < 0 || !file.flush()) {
            m_engine.setLastError(QStringLiteral("No room for the clipboard's audio: %1").arg(file.errorString()));
            return false;
        }
        // The file is closed before PasteFromFile opens it by path.
        file.close();
        return m_engine.PasteFromFile(path);
    }
    // Only local files qualify, and the first one found is pasted; any others are ignored.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return m_engine.PasteFromFile(url.toLocalFile());
    m_engine.setLastError(QString::fromUtf8(kNoAudioText));
    return false;
}

} // namespace audioeditor
