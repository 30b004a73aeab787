#pragma once
// A small modal help window captioned "Help": a few paragraphs of text and an "OK" button
// that closes it. The burner has three: beside the burn window's cache box, beside its
// burn-proof box, and the tag editor's "What is ID3 Tag?".
//
//   burner::THelpWindow help(burner::THelpWindow::cacheTexts(), parent);
//   help.exec();
//
// User-interface thread only.
#include <QDialog>
#include <QStringList>

class QPushButton;

namespace burner {

class THelpWindow : public QDialog {
    Q_OBJECT
public:
    THelpWindow(const QStringList& paragraphs, QWidget* parent = nullptr);

    static QStringList cacheTexts();
    static QStringList burnProofTexts();
    static QStringList id3TagTexts();

    QStringList paragraphs() const { return m_paragraphs; }

    QPushButton* OKButton = nullptr;

private:
    QStringList m_paragraphs;
};

} // namespace burner
