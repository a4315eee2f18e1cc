/*
 * Works out what of a view tree reaches the screen. The constructor flattens the tree into drawing
 * order; from then on placements are computed through the ancestors on demand and cached. A view's
 * visible rectangle comes from its placement, and the opaque views later in the order are
 * subtracted from it, leaving the pieces that show. The text check and the lint pass build on
 * those pieces. The stored raw pointers and cached placements hold only as long as the tree stays
 * unchanged.
 */
#include "platform/ui/ScreenInspector.h"

#include "platform/core/Text.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/RollingCounterView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

namespace kit {

namespace {

// Below this opacity nothing shows (the hit-testing rule); at or above the other a view hides
// what lies behind it.
constexpr double kMinimumShownOpacity = 0.01;
constexpr double kOpaque = 0.99;
// Ink may reach this far past an edge before it counts as cut: antialiasing, rounding.
constexpr double kTolerance = 0.5;
// Pieces thinner than this are not there for the eye.
constexpr double kSliver = 0.5;

// An outer span of 10 to 20 accepts ink from 9.5 to 20.5, but not ink ending at 20.6.
bool contains(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() - kTolerance && inner.maxX() <= outer.maxX() + kTolerance &&
           inner.minY() >= outer.minY() - kTolerance && inner.maxY() <= outer.maxY() + kTolerance;
}

double area(const Rect& r) { return r.isNull() ? 0 : r.width() * r.height(); }

// The sum is a true area only for pieces that do not overlap, which subtract() ensures when it
// splits a single rectangle.
double area(const std::vector<Rect>& pieces) {
    double total = 0;
    for (const Rect& piece : pieces) total += area(piece);
    return total;
}

// What of `r` lies outside `cut`: up to four pieces.
void subtract(const Rect& r, const Rect& cut, std::vector<Rect>& out) {
    const Rect overlap = r.intersection(cut);
    if (overlap.isEmpty()) {
        out.push_back(r);
        return;
    }
    const auto add = [&out](double x0, double y0, double x1, double y1) {
        if (x1 - x0 >= kSliver && y1 - y0 >= kSliver) out.push_back({x0, y0, x1 - x0, y1 - y0});
    };
    // The strips above and below take the full width, and the side pieces only the height of the
    // overlap, so no two pieces overlap. Cutting a 2 x 2 hole at (4, 4) from a 10 x 10 square
    // leaves 40 + 40 + 8 + 8 = 96.
    add(r.minX(), r.minY(), r.maxX(), overlap.minY());                  // above
    add(r.minX(), overlap.maxY(), r.maxX(), r.maxY());                  // below
    add(r.minX(), overlap.minY(), overlap.minX(), overlap.maxY());      // left
    add(overlap.maxX(), overlap.minY(), r.maxX(), overlap.maxY());      // right
}

// Each cut works on what the previous ones left, so overlapping cuts are not counted twice.
// Without cuts the pieces come back unchanged.
std::vector<Rect> subtractAll(std::vector<Rect> pieces, const std::vector<Rect>& cuts) {
    for (const Rect& cut : cuts) {
        std::vector<Rect> next;
        for (const Rect& piece : pieces) subtract(piece, cut, next);
        pieces = std::move(next);
        if (pieces.empty()) break;
    }
    return pieces;
}

// Where a finger lands, and where a text is read, on a control.
const Control* controlHolding(const View* view) {
    // The search starts at the view itself, so a control holds itself.
    for (; view; view = view->superview().get()) {
        if (const auto* control = dynamic_cast<const Control*>(view)) return control;
    }
    return nullptr;
}

// A view as a finding names it: its text, else its class.
std::string nameOf(const View& view) {
    // An empty text would name nothing, so such a view falls back to its class.
    if (const auto drawn = ScreenInspector::drawnTextOf(view); drawn && !drawn->second.text.empty()) {
        return drawn->second.text;
    }
    return ScreenInspector::classNameOf(view);
}

// A view as a finding describes it: its class, with its text when it shows one.
std::string describe(const View& view) {
    const std::string name = nameOf(view);
    const std::string kind = ScreenInspector::classNameOf(view);
    return name == kind ? kind : kind + " \"" + name + "\"";
}

}  // namespace

ScreenInspector::ScreenInspector(Window& window) : window_(window) { collect(window); }

// Records a view before its subviews, so a subtree takes one unbroken run of indices. For a window
// holding A (with child A1) and B, the order is window, A, A1, B and the ends are 4, 3, 3, 4; what
// is drawn in front of A therefore starts at index 3.
void ScreenInspector::collect(const View& view) {
    const std::size_t at = order_.size();
    order_.push_back(&view);
    // A placeholder: the end is known once the recursion below has added the subtree. It is
    // written back by index because the vector may reallocate meanwhile.
    subtreeEnd_.push_back(0);
    position_[&view] = at;
    // Drawn as the renderer draws them: siblings by their z position, then in order.
    std::vector<const View*> children;
    for (const auto& subview : view.subviews()) children.push_back(subview.get());
    std::stable_sort(children.begin(), children.end(), [](const View* a, const View* b) {
        return a->layer().presentedZPosition() < b->layer().presentedZPosition();
    });
    for (const View* child : children) collect(*child);
    subtreeEnd_[at] = order_.size();
}

// Climbs the layers and appends each step to the superlayer, from the innermost outwards. Running
// out of superlayers before reaching the window's layer means the view is elsewhere.
std::optional<AffineTransform> ScreenInspector::toWindow(const View& view) const {
    AffineTransform t;
    const Layer* top = &window_.layer();
    for (const Layer* layer = &view.layer(); layer != top; layer = layer->superlayer()) {
        if (!layer) return std::nullopt;
        t = t.concat(layer->presentedTransformToSuperlayer());
    }
    return t;
}

// Recurses up to the window and caches each result, so views with common ancestors share that
// work. An unordered_map keeps references to its elements valid as it grows, so a returned
// placement stays usable while others are added.
const ScreenInspector::Placement& ScreenInspector::placementOf(const View& view) const {
    if (const auto found = placements_.find(&view); found != placements_.end()) {
        return found->second;
    }
    Placement placement;
    // A view outside the window keeps the defaults: not visible, with null rectangles. That answer
    // is cached too.
    if (const auto t = toWindow(view)) {
        placement.frame = t->apply(view.layer().presentedBounds().standardized());
        placement.visible = !view.isHidden();
        placement.opacity = view.layer().presentedOpacity();
        if (&view == &window_) {
            placement.clipped = placement.frame;
        } else if (const auto superview = view.superview()) {
            const Placement& above = placementOf(*superview);
            placement.visible = placement.visible && above.visible;
            // Opacities multiply down the tree: 0.5 inside 0.5 shows at 0.25.
            placement.opacity *= above.opacity;
            placement.clipped = placement.frame.intersection(above.limit);
        } else {
            placement.visible = false;
        }
        // A view that does not clip passes its superview's limit on, so a subview may show outside
        // its direct parent but not outside the nearest clipping ancestor.
        placement.limit = &view == &window_ || view.clipsToBounds() || !view.superview()
                              ? placement.clipped
                              : placementOf(*view.superview()).limit;
    }
    return placements_.emplace(&view, placement).first->second;
}

std::optional<Rect> ScreenInspector::visibleRect(const View& view) const {
    const Placement& placement = placementOf(view);
    if (!placement.visible || placement.opacity < kMinimumShownOpacity || placement.clipped.isEmpty()) {
        return std::nullopt;
    }
    return placement.clipped;
}

std::vector<std::pair<const View*, Rect>> ScreenInspector::coverIn(const View& view) const {
    std::vector<std::pair<const View*, Rect>> cover;
    const auto at = position_.find(&view);
    // A view that was not collected has no place in the order, hence no cover.
    if (at == position_.end()) {
        return cover;
    }
    // In front: drawn after the view and its subviews.
    for (std::size_t i = subtreeEnd_[at->second]; i < order_.size(); ++i) {
        const View& front = *order_[i];
        const Placement& placement = placementOf(front);
        // Only a nearly opaque background colour counts as filling a view; whatever else it draws
        // is not taken as cover.
        if (!placement.visible || placement.opacity < kOpaque || placement.clipped.isEmpty() ||
            front.layer().presentedBackgroundColor().a < kOpaque) {
            continue;
        }
        // Rounded corners leave the corners open: keep to the part that is surely filled.
        const double inset = std::max(front.layer().presentedCornerRadius(), 0.0) * (1 - std::sqrt(0.5));
        // A corner radius of 10 gives an inset of about 2.93, which puts the corner of the inset
        // rectangle on the arc.
        const Rect filled = placement.clipped.insetBy(inset, inset);
        if (!filled.isNull()) cover.emplace_back(&front, filled);
    }
    return cover;
}

// With nothing in front, the rectangle comes back whole, even if it is thinner than a sliver.
std::vector<Rect> ScreenInspector::uncovered(const View& view, const Rect& rect) const {
    std::vector<Rect> cuts;
    for (const auto& [front, covered] : coverIn(view)) cuts.push_back(covered);
    return subtractAll({rect}, cuts);
}

bool ScreenInspector::isShown(const View& view) const {
    const auto visible = visibleRect(view);
    return visible && !uncovered(view, *visible).empty();
}

std::optional<Point> ScreenInspector::shownPoint(const View& view) const {
    const auto visible = visibleRect(view);
    if (!visible) {
        return std::nullopt;
    }
    const auto pieces = uncovered(view, *visible);
    if (pieces.empty()) {
        return std::nullopt;
    }
    // The centre when it shows, as a finger aims; else the middle of the largest piece that does.
    const Point centre = placementOf(view).frame.center();
    // The centre is that of the unclipped frame, so it may be clipped away or covered. For a frame
    // from x = 0 to 100 with its left 60 points covered, 50 does not show and the answer lies at x
    // = 80.
    if (std::any_of(pieces.begin(), pieces.end(), [&](const Rect& piece) { return piece.contains(centre); })) {
        return centre;
    }
    return std::max_element(pieces.begin(), pieces.end(), [](const Rect& a, const Rect& b) { return area(a) < area(b); })
        ->center();
}

std::string ScreenInspector::classNameOf(const View& view) {
    const char* mangled = typeid(view).name();
    int status = 0;
    // The demangler allocates the result with malloc, so it is copied into a string and released
    // with free, which accepts null. On failure the mangled name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Keeps what follows the last "::", so "kit::Button" becomes "Button".
    if (const auto colon = name.rfind("::"); colon != std::string::npos) {
        name.erase(0, colon + 2);
    }
    return name;
}

std::optional<std::pair<const View*, DrawnText>> ScreenInspector::drawnTextOf(const View& view) {
    if (const auto* label = dynamic_cast<const Label*>(&view)) {
        return std::pair{label, label->drawnText()};
    }
    if (const auto* button = dynamic_cast<const Button*>(&view)) {
        // The title label is returned in place of the button because the text's rectangles are in
        // the label's coordinates.
        const Label& title = button->titleLabel();
        return std::pair{static_cast<const View*>(&title), title.drawnText()};
    }
    if (const auto* field = dynamic_cast<const TextField*>(&view)) {
        return std::pair{field, field->drawnText()};
    }
    if (const auto* counter = dynamic_cast<const RollingCounterView*>(&view)) {
        return std::pair{counter, counter->drawnText()};
    }
    return std::nullopt;
}

// Tests run from the text's own area outwards to the clipping ancestors, the window and the views
// in front, and the first failure supplies the reason. A text that is both covered and shortened
// is thus reported as covered.
std::optional<ScreenInspector::TextCheck> ScreenInspector::checkText(const View& view) const {
    const auto drawn = drawnTextOf(view);
    if (!drawn) {
        return std::nullopt;
    }
    const auto& [textView, text] = *drawn;
    // Without ink there is nothing to cut, so the text counts as whole.
    if (text.ink.isNull()) {
        return TextCheck{};
    }
    const auto t = toWindow(*textView);
    if (!t) {
        return TextCheck{Drawing::Cut, "not in the window"};
    }
    const Rect ink = t->apply(text.ink);
    if (!contains(t->apply(text.area), ink)) {
        const bool field = dynamic_cast<const TextField*>(textView) != nullptr;
        return TextCheck{Drawing::Cut, "cut by its " + classNameOf(*textView) + (field ? "'s text area" : "'s bounds")};
    }
    // Ancestors are tried from the nearest outwards. Clipping by a scroll view is marked
    // incidental; clipping by other views is not.
    for (auto superview = textView->superview(); superview; superview = superview->superview()) {
        if (superview->clipsToBounds() && !contains(placementOf(*superview).frame, ink)) {
            const bool scrolling = dynamic_cast<const ScrollView*>(superview.get()) != nullptr;
            return TextCheck{Drawing::Cut, "cut by the clipping of a " + classNameOf(*superview), scrolling};
        }
    }
    if (!contains(window_.layer().presentedBounds().standardized(), ink)) {
        return TextCheck{Drawing::Cut, "partly outside the window"};
    }
    std::vector<Rect> cuts;
    const View* coverer = nullptr;
    for (const auto& [front, covered] : coverIn(*textView)) {
        if (!covered.intersection(ink).isEmpty()) {
            cuts.push_back(covered);
            // Keeps the first coverer in drawing order, the rearmost one touching the ink, for the
            // message.
            coverer = coverer ? coverer : front;
        }
    }
    // The loss must exceed one square point and one percent of the ink: for 4000 square points of
    // ink, more than 40. This also absorbs the slivers that subtract() drops, which count as lost
    // here.
    if (coverer && area(ink) - area(subtractAll({ink}, cuts)) > std::max(1.0, area(ink) * 0.01)) {
        return TextCheck{Drawing::Cut, "partly covered by a " + classNameOf(*coverer), true};
    }
    // Reached only when the ink that was drawn is not cut, so what remains to report is text left
    // out by the layout.
    if (text.shortened) {
        return text.ellipsized ? TextCheck{Drawing::Ellipsized, "shortened with an ellipsis"}
                               : TextCheck{Drawing::Cut, "shortened without an ellipsis"};
    }
    return TextCheck{};
}

// Runs two passes over the views in drawing order: the first judges texts and gathers their
// visible ink for the pairwise comparison, the second probes controls by hit testing.
std::vector<ScreenInspector::Finding> ScreenInspector::lint() const {
    std::vector<Finding> findings;

    // Texts: each cut without an ellipsis (scrolling aside), and each pair drawn over each other.
    struct Shown {
        const View* view;
        std::string text;
        std::vector<Rect> ink;  // the pieces a person sees
    };
    std::vector<Shown> texts;
    for (const View* view : order_) {
        if (!dynamic_cast<const Label*>(view) && !dynamic_cast<const TextField*>(view)) continue;
        if (!isShown(*view)) continue;
        const auto drawn = drawnTextOf(*view);
        if (!drawn || drawn->second.ink.isNull()) continue;
        const auto check = checkText(*view);
        // An incidental cut makes no finding, yet the text still goes on to the overlap comparison
        // below.
        if (check && check->drawing == Drawing::Cut && !check->incidental) {
            findings.push_back({format("the text \"%s\" is %s", drawn->second.text.c_str(), check->reason.c_str()),
                                {drawn->second.text}});
        }
        // The transform exists here: isShown() has passed, and a view outside the window is never
        // visible.
        const auto t = toWindow(*view);
        const Rect ink = t->apply(drawn->second.ink).intersection(placementOf(*view).clipped);
        // Storing just the uncovered pieces keeps a text hidden behind an opaque panel from
        // clashing with the text on that panel.
        if (!ink.isEmpty()) texts.push_back({view, drawn->second.text, uncovered(*view, ink)});
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Starting at i + 1 compares each pair once and no text with itself.
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const bool overlap = std::any_of(texts[i].ink.begin(), texts[i].ink.end(), [&](const Rect& a) {
                return std::any_of(texts[j].ink.begin(), texts[j].ink.end(), [&](const Rect& b) {
                    const Rect both = a.intersection(b);
                    // The overlap must be at least a point wide and high, so inks that merely
                    // touch do not count.
                    return !both.isEmpty() && both.width() >= 1 && both.height() >= 1;
                });
            });
            if (overlap) {
                findings.push_back({format("the texts \"%s\" and \"%s\" are drawn over each other", texts[i].text.c_str(),
                                           texts[j].text.c_str()),
                                    {texts[i].text, texts[j].text}});
            }
        }
    }

    // Controls whose touch another control takes.
    for (const View* view : order_) {
        const auto* control = dynamic_cast<const Control*>(view);
        if (!control || !control->isEnabled()) continue;
        bool interactive = true;
        // One ancestor with interaction switched off is enough to keep touches from the control,
        // so there is nothing to take.
        for (const View* v = view; v && interactive; v = v->superview().get()) {
            interactive = v->isUserInteractionEnabled();
        }
        if (!interactive) continue;
        // The probe uses a point that shows, so a control partly under a panel is tested where a
        // finger could aim at it.
        const auto point = shownPoint(*view);
        if (!point) continue;
        const View* hit = window_.hitTest(*point, nullptr);
        // A hit on the control or on something inside it means that the touch arrives.
        if (!hit || hit == view || hit->isDescendantOfView(view)) continue;
        const Control* taker = controlHolding(hit);
        // A hit outside any control makes no finding, nor does one on a control that contains this
        // one.
        if (taker && taker != control && !view->isDescendantOfView(taker)) {
            findings.push_back({format("the %s is covered by the %s, which takes its touch", describe(*view).c_str(),
                                       describe(*taker).c_str()),
                                {nameOf(*view), nameOf(*taker)}});
        }
    }
    return findings;
}

}  // namespace kit
