#include "toolkit/group.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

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
    QVBoxLayout* outer = nullptr;
    QLabel* title = nullptr;
    QLayout* inner = nullptr;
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

    void updateMargins() {
        const int margin = frame == Frame::None ? 0 : kFramedMargin;
        outer->setContentsMargins(margin, margin, margin, margin);
    }
};

Group::Group(Orientation orientation) : Group(orientation, 0) {}

std::unique_ptr<Group> Group::grid(int columns) {
    return std::unique_ptr<Group>(new Group(Orientation::Vertical, std::max(1, columns)));
}

Group::Group(Orientation orientation, int columns)
    : Widget(new detail::GroupFrame), m_impl(std::make_unique<Impl>()) {
    Impl& d = *m_impl;
    d.frameWidget = static_cast<detail::GroupFrame*>(qwidget());
    d.orientation = orientation;
    d.columns = columns;
    d.outer = new QVBoxLayout(d.frameWidget);
    d.outer->setSpacing(kSpacing);
    if (columns > 0) {
        d.inner = new QGridLayout;
    } else if (orientation == Orientation::Horizontal) {
        d.inner = new QHBoxLayout;
    } else {
        d.inner = new QVBoxLayout;
    }
    d.inner->setContentsMargins(0, 0, 0, 0);
    d.inner->setSpacing(kSpacing);
    // No stretch on the members' layout: it would make every group greedy for free space.
    d.outer->addLayout(d.inner);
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
    if (d.title == nullptr) {
        if (title.empty()) {
            return;
        }
        // Made for the groups that show a title only: most never do.
        d.title = new QLabel;
        d.title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        QFont bold = d.title->font();
        bold.setBold(true);
        d.title->setFont(bold);
        d.outer->insertWidget(0, d.title);
    }
    d.title->setText(detail::toQt(title));
    d.title->setHidden(title.empty());
}

std::string Group::frameTitle() const {
    return m_impl->title != nullptr ? detail::fromQt(m_impl->title->text()) : std::string();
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
