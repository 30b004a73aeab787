#pragma once

#include "desktop/HelpBox.h"

// The ID3 tag editor's help box: what an ID3 tag is and which versions there are.
class TId3Help : public desktop::HelpBox {
    Q_OBJECT
public:
    explicit TId3Help(QWidget* parent = nullptr);
};
