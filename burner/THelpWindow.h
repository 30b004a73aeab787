#pragma once
// The burner's help boxes (desktop/HelpBox.h), with their texts: beside the burn window's
// cache box, beside its burn-proof box, and the tag editor's "What is ID3 Tag?".
//
//   burner::THelpWindow help(burner::THelpWindow::cacheTexts(), parent);
//   help.exec();
//
// User-interface thread only.
#include "desktop/HelpBox.h"

namespace burner {

class THelpWindow : public desktop::HelpBox {
    Q_OBJECT
public:
    explicit THelpWindow(const QStringList& paragraphs, QWidget* parent = nullptr);

    static QStringList cacheTexts();
    static QStringList burnProofTexts();
    static QStringList id3TagTexts();
};

} // namespace burner
