#pragma once

#include <QPointer>
#include <QWidget>

namespace tk {
class Group;
}

namespace tk::detail {

struct WidgetCore {
    QPointer<QWidget> widget;
    Group* parent = nullptr;
    int weight = 0;
};

// Keeps a Qt object tree from calling back into the toolkit while it is taken apart.
void silenceTree(QObject* root);

// Renders `widget` (laid out first when it has never been shown) into a PNG file.
bool renderWidgetToPng(QWidget* widget, const std::string& path);

}  // namespace tk::detail
