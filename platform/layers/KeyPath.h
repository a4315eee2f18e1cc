#pragma once

#include "platform/layers/AnimatableValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// A key path an animation acts on: a layer key ("position", "transform", "strokeEnd", or a key of
// a layer subclass) optionally followed by a part of its value, as the platform names them:
//
//   transform   .rotation / .rotation.z (radians), .scale (x, y and z together), .scale.x/.y/.z,
//               .translation (a Size), .translation.x/.y/.z
//   points      .x, .y                   ("position.x")
//   sizes       .width, .height          ("shadowOffset.height")
//   rectangles  .origin, .size, .origin.x, .origin.y, .size.width, .size.height ("bounds.size")
//
// Reading a transform part reads the transform taken apart (DecomposedTransform); writing one
// replaces that part and puts the transform together again, so a rotation animated on top of a
// scale keeps the scale.
class KeyPath {
public:
    explicit KeyPath(std::string_view path = {});

    const std::string& path() const { return path_; }
    // The layer key: the path up to its first dot.
    const std::string& key() const { return key_; }
    // False when the part after the key is not one of the above.
    bool isValid() const { return valid_; }
    bool isWholeValue() const { return part_ == Part::Whole; }

    // The part of the key's value that the path names; nothing when the value is of another kind
    // (or a transform that cannot be taken apart).
    std::optional<AnimatableValue> read(const AnimatableValue& value) const;
    // Replaces that part in the key's value; false (and no change) when the kinds do not match.
    bool write(AnimatableValue& value, const AnimatableValue& part) const;

private:
    enum class Part {
        Whole,
        Rotation,
        Scale,
        ScaleX,
        ScaleY,
        ScaleZ,
        Translation,
        TranslationX,
        TranslationY,
        TranslationZ,
        X,
        Y,
        Width,
        Height,
        Origin,
        OriginX,
        OriginY,
        Size,
        SizeWidth,
        SizeHeight,
    };

    std::string path_;
    std::string key_;
    Part part_ = Part::Whole;
    bool valid_ = true;
};

}  // namespace kit
