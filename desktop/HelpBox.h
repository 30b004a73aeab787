#pragma once
// HelpBox: a small modal help window captioned "Help": a few paragraphs of plain text and an
// "OK" button that closes it. The programs derive their help boxes from it, each with its own
// texts.
//
//   desktop::HelpBox help({first, second}, parent);
//   help.exec();
//
// User-interface thread only.
#include <QDialog>
#include <QStringList>

class QPushButton;

namespace desktop {

class HelpBox : public QDialog {
    Q_OBJECT
public:
    explicit HelpBox(const QStringList& paragraphs, QWidget* parent = nullptr);

    QStringList paragraphs() const { return m_paragraphs; }

    QPushButton* OKButton = nullptr;

private:
    QStringList m_paragraphs;
};

} // namespace desktop
