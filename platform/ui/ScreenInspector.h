#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Rect.h"
#include "platform/ui/DrawnText.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kit {

class View;
class Window;

// Reads the window as a person sees it: from what is drawn, not from the model values of the view
// tree. A view shows where its presentation values (what running animations put on the screen)
// place it inside the window and every ancestor that clips, its opacities multiplied leave it
// visible, and opaque views drawn in front of it (another screen, an alert's panel, the keyboard)
// do not cover it wholly. A text counts as read only when its ink lies whole within what its view,
// the clipping ancestors and the window let show.
//
// It reads the tree as it stands when made and keeps what it worked out: make one for each look.
// Main thread only.
class ScreenInspector {
public:
    explicit ScreenInspector(Window& window);

    // The part of the view's bounds the screen shows, in window coordinates, before what covers
    // it; nothing when it is not in the window, or it or an ancestor is hidden or (opacities
    // multiplied) almost transparent.
    std::optional<Rect> visibleRect(const View& view) const;
    // The pieces of `rect` (window coordinates) that no opaque view drawn in front of the view
    // covers; slivers under half a point are left out.
    std::vector<Rect> uncovered(const View& view, const Rect& rect) const;
    // Whether some of the view shows: it is visible and not wholly covered.
    bool isShown(const View& view) const;
    // A point of the view that shows: the centre of its largest uncovered piece.
    std::optional<Point> shownPoint(const View& view) const;

    // How a view's text (a label's, a button's title, a text field's text or placeholder, a
    // rolling counter's digits at rest) is drawn.
    enum class Drawing { Whole, Ellipsized, Cut };
    struct TextCheck {
        Drawing drawing = Drawing::Whole;
        // Why it is not whole ("cut by its Label's bounds", "cut by the clipping of a ScrollView"...).
        std::string reason;
        // The cut comes from where the text is rather than how it is laid out: a scroll view's
        // clipping, or an opaque view in front (an alert, a sheet, a bar over scrolled content).
        bool incidental = false;
    };
    // Nothing for a view that shows no text.
    std::optional<TextCheck> checkText(const View& view) const;

    // What a look over the whole screen finds: texts cut without an ellipsis (incidental cuts
    // aside), texts partly outside the window, two texts drawn over each other, a control whose touch another control
    // takes. `subjects` are the texts (or class names) the finding names.
    struct Finding {
        std::string message;
        std::vector<std::string> subjects;
    };
    std::vector<Finding> lint() const;

    // The view that draws a view's text (a button's title label), with the text; nothing for a
    // view that shows none.
    static std::optional<std::pair<const View*, DrawnText>> drawnTextOf(const View& view);
    // The view's class name without its namespace ("Button", or the client's own class names).
    static std::string classNameOf(const View& view);

private:
    struct Placement {
        bool visible = false;
        double opacity = 0;
        Rect frame = Rect::null();    // the presented bounds in the window
        Rect clipped = Rect::null();  // ...within the window and the clipping ancestors
        Rect limit = Rect::null();    // what clips the subviews: `clipped` when the view clips
    };

    void collect(const View& view);
    const Placement& placementOf(const View& view) const;
    // The presented transform from the view's space to the window's; nothing when the view is
    // not in this window.
    std::optional<AffineTransform> toWindow(const View& view) const;
    // The opaque views drawn in front of the view, with the rectangles (window coordinates) they
    // surely fill.
    std::vector<std::pair<const View*, Rect>> coverIn(const View& view) const;

    Window& window_;
    // The views of the window in the order they are drawn, each with the index past its subtree.
    std::vector<const View*> order_;
    std::vector<std::size_t> subtreeEnd_;
    std::unordered_map<const View*, std::size_t> position_;
    mutable std::unordered_map<const View*, Placement> placements_;
};

}  // namespace kit
