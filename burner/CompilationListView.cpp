/*
 * Implements the compilation list's drop target on top of QTreeWidget. Enter, move and drop each
 * pull local file paths from the drag's URLs, refuse drags that start from this list, and accept
 * only when at least one local file is present. A drop emits filesDropped with the paths in URL
 * order. While the list is empty, painting adds the placeholder text centred in the viewport.
 */
#include "burner/CompilationListView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace burner {

namespace {

QStringList localFiles(const QMimeData* data)
{
    QStringList paths;
    // Null data or data without URLs gives an empty list; URLs that are not local files are
    // skipped.
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

CompilationListView::CompilationListView(QWidget* parent)
    : QTreeWidget(parent)
{
    setAcceptDrops(true);
    // Drag events reach the item view through its viewport, so the viewport must accept drops too.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    // The drop position is never used, so no indicator is drawn between rows.
    setDropIndicatorShown(false);
}

void CompilationListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() != this && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CompilationListView::dragMoveEvent(QDragMoveEvent* event)
{
    // Checked again on each move, so a drag the list refused on entry is never accepted partway
    // through.
    if (event->source() != this && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CompilationListView::dropEvent(QDropEvent* event)
{
    const QStringList paths = event->source() == this ? QStringList() : localFiles(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    // A copy action tells the drag source that the files were copied, not moved.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit filesDropped(paths);
}

void CompilationListView::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    // Drawn after the base paint, and only while the list is empty and a placeholder is set.
    if (topLevelItemCount() > 0 || m_placeholder.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, m_placeholder);
}

} // namespace burner
