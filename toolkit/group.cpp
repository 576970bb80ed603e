#include "toolkit/group.h"

#include <QBoxLayout>
#include <QGridLayout>

#include <algorithm>

#include "toolkit/charset_bridge.h"
#include "toolkit/group_frame.h"
#include "toolkit/widget_core.h"

namespace tk {

namespace {

constexpr int kFramedMargin = 4;
constexpr int kSpacing = 4;

}  // namespace

struct Group::Impl {
    struct Member {
        Widget* widget;
        Destroy destroy;
    };

    detail::GroupFrame* frameWidget = nullptr;
    QLayout* inner = nullptr;  // the frame's one layout, holding the members
    Orientation orientation = Orientation::Vertical;
    int columns = 0;
    Frame frame = Frame::None;
    std::string backgroundFile;
    std::vector<Member> members;
    int changeDepth = 0;

    void place(QWidget* child) {
        if (columns > 0) {
            auto* grid = static_cast<QGridLayout*>(inner);
            const int index = static_cast<int>(members.size()) - 1;
            grid->addWidget(child, index / columns, index % columns);
        } else {
            static_cast<QBoxLayout*>(inner)->addWidget(child);
        }
    }

    // The frame draws its title itself, above the members.
    void updateMargins() {
        const int margin = frame == Frame::None ? 0 : kFramedMargin;
        const int title = frameWidget->titleHeight();
        inner->setContentsMargins(margin, margin + (title > 0 ? title + kSpacing : 0), margin,
                                  margin);
    }
};

Group::Group(Orientation orientation) : Group(orientation, 0) {}

std::unique_ptr<Group> Group::grid(int columns) {
    return std::unique_ptr<Group>(new Group(Orientation::Vertical, std::max(1, columns)));
}

Group::Group(Orientation orientation, int columns)
    : Widget(detail::makeQtSide<detail::GroupFrame>()), m_impl(std::make_unique<Impl>()) {
    Impl& d = *m_impl;
    d.frameWidget = static_cast<detail::GroupFrame*>(qwidget());
    d.orientation = orientation;
    d.columns = columns;
    if (columns > 0) {
        d.inner = new QGridLayout(d.frameWidget);
    } else if (orientation == Orientation::Horizontal) {
        d.inner = new QHBoxLayout(d.frameWidget);
    } else {
        d.inner = new QVBoxLayout(d.frameWidget);
    }
    // No stretch in the layout: it would make every group greedy for free space.
    d.inner->setSpacing(kSpacing);
    d.updateMargins();
}

Group::~Group() {
    // The members' Qt sides go with this group's, as one tree.
    std::vector<Impl::Member> members = std::move(m_impl->members);
    m_impl->members.clear();
    for (const Impl::Member& member : members) {
        detail::leaveQtSideToParent(*member.widget);
        member.destroy(member.widget);
    }
}

Orientation Group::orientation() const {
    return m_impl->orientation;
}

int Group::columns() const {
    return m_impl->columns;
}

void Group::setFrame(Frame frame) {
    Impl& d = *m_impl;
    d.frame = frame;
    detail::applyFrame(d.frameWidget, frame);
    d.updateMargins();
}

Frame Group::frame() const {
    return m_impl->frame;
}

void Group::setFrameTitle(std::string_view title) {
    Impl& d = *m_impl;
    d.frameWidget->setTitle(detail::toQt(title));
    d.updateMargins();
}

std::string Group::frameTitle() const {
    return detail::fromQt(m_impl->frameWidget->title());
}

void Group::setBackground(std::string_view pictureFile) {
    Impl& d = *m_impl;
    d.backgroundFile = pictureFile;
    QPixmap picture;
    if (!pictureFile.empty()) {
        picture.load(
            QString::fromLocal8Bit(pictureFile.data(), static_cast<qsizetype>(pictureFile.size())));
    }
    d.frameWidget->setBackgroundPicture(picture);
}

std::string Group::background() const {
    return m_impl->backgroundFile;
}

void Group::setHighlighted(bool highlighted) {
    m_impl->frameWidget->setHighlighted(highlighted);
}

bool Group::highlighted() const {
    return m_impl->frameWidget->highlighted();
}

void Group::setAccented(bool accented) {
    m_impl->frameWidget->setAccented(accented);
}

bool Group::accented() const {
    return m_impl->frameWidget->accented();
}

bool Group::showsBackgroundPicture() const {
    return m_impl->frameWidget->hasBackgroundPicture();
}

void Group::adopt(Widget* child, Destroy destroy) {
    Impl& d = *m_impl;
    d.members.push_back({child, destroy});
    child->m_core->parent = this;
    d.place(child->qwidget());
    applyWeight(*child);
}

void Group::applyWeight(Widget& child) {
    if (auto* box = dynamic_cast<QBoxLayout*>(m_impl->inner)) {
        box->setStretchFactor(child.qwidget(), child.weight());
    }
}

std::vector<Widget*> Group::children() const {
    std::vector<Widget*> result;
    result.reserve(m_impl->members.size());
    for (const Impl::Member& member : m_impl->members) {
        result.push_back(member.widget);
    }
    return result;
}

std::size_t Group::childCount() const {
    return m_impl->members.size();
}

bool Group::dispose(Widget& child) {
    auto& members = m_impl->members;
    const auto found = std::find_if(members.begin(), members.end(),
                                    [&](const Impl::Member& m) { return m.widget == &child; });
    if (found == members.end()) {
        return false;
    }
    const Impl::Member member = *found;
    members.erase(found);
    m_impl->inner->removeWidget(member.widget->qwidget());
    member.destroy(member.widget);
    return true;
}

void Group::disposeAll() {
    auto& members = m_impl->members;
    while (!members.empty()) {
        dispose(*members.back().widget);
    }
}

void Group::beginChange() {
    if (m_impl->changeDepth++ == 0) {
        m_impl->frameWidget->holdLayout(true);
    }
}

void Group::endChange() {
    if (m_impl->changeDepth > 0 && --m_impl->changeDepth == 0) {
        m_impl->frameWidget->holdLayout(false);
    }
}

bool Group::changing() const {
    return m_impl->changeDepth > 0;
}

}  // namespace tk
