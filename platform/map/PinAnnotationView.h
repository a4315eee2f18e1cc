#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace kit {

class Label;
class MapAnnotation;
class MapView;

// The view of one annotation: its image (a red pin when it has none) standing with its bottom
// centre on the annotation's point (plus centerOffset), a callout with the title above it while
// selected (when canShowCallout), a drop from above when added (when animatesDrop) and, when
// draggable, a finger can carry it to another point, which becomes the annotation's coordinate.
// A tap selects it. Main thread only.
class PinAnnotationView : public View {
public:
    static constexpr double kDefaultWidth = 20;
    static constexpr double kDefaultHeight = 32;
    static constexpr double kDropDuration = 0.3;

    enum class DragState { None, Starting, Dragging, Ending, Canceling };

    PinAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier);

    const std::shared_ptr<MapAnnotation>& annotation() const { return annotation_; }
    void setAnnotation(std::shared_ptr<MapAnnotation> annotation);
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    const ImagePtr& image() const { return image_; }
    // Resizes the view to the image's size.
    virtual void setImage(ImagePtr image);

    Point centerOffset() const { return centerOffset_; }
    void setCenterOffset(Point offset);

    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool shows);
    bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool animates) { animatesDrop_ = animates; }
    bool isDraggable() const { return draggable_; }
    void setDraggable(bool draggable) { draggable_ = draggable; }
    DragState dragState() const { return dragState_; }

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // Whether the callout shows now.
    bool isCalloutShown() const;

    // Where the view stands for a point of the annotation in its superview.
    Rect frameAt(Point point) const;

    void draw(GraphicsContext& context, const Rect& rect) override;
    void layoutSubviews() override;
    bool pointInside(Point point, const Event* event) const override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

private:
    friend class MapView;

    MapView* mapView() const;
    void updateCallout();

    std::shared_ptr<MapAnnotation> annotation_;
    std::string reuseIdentifier_;
    ImagePtr image_;
    Point centerOffset_;
    bool canShowCallout_ = false;
    bool animatesDrop_ = false;
    bool draggable_ = false;
    bool selected_ = false;
    DragState dragState_ = DragState::None;
    Point touchStart_;
    Point centerAtStart_;
    bool moved_ = false;
    std::shared_ptr<Label> callout_;
};

}  // namespace kit
