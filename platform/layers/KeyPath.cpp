/*
 * Splits a path such as "position.x" into a layer key and a part of its value, then reads or
 * replaces that part in a value the caller holds. The constructor settles the key, the part and
 * the validity once; read() and write() only consult them and never touch a layer. Both refuse an
 * invalid path first, and both reach transform parts by taking the matrix apart, so a matrix that
 * DecomposedTransform cannot split gives no part and accepts none.
 */
#include "platform/layers/KeyPath.h"

#include "platform/layers/DecomposedTransform.h"

#include <array>
#include <utility>

namespace kit {

namespace {

template <class T>
const T* as(const AnimatableValue& value) {
    return std::get_if<T>(&value);
}

}  // namespace

// Only the first dot splits: "bounds.size.width" gives the key "bounds" and the rest "size.width",
// which is looked up as one name. An empty or unknown rest, as in "position.", leaves the path
// invalid, and so does an empty key, as in ".x" or an empty path.
KeyPath::KeyPath(std::string_view path) : path_(path) {
    const std::size_t dot = path.find('.');
    key_ = std::string(path.substr(0, dot));
    if (dot == std::string_view::npos) {
        // No dot means the whole value, since part_ keeps its initial Whole; substr() with npos
        // has already taken the full path as the key.
        valid_ = !key_.empty();
        return;
    }
    static constexpr std::array<std::pair<std::string_view, Part>, 20> kParts{{
        {"rotation", Part::Rotation},
        {"rotation.z", Part::Rotation},
        {"scale", Part::Scale},
        {"scale.x", Part::ScaleX},
        {"scale.y", Part::ScaleY},
        {"scale.z", Part::ScaleZ},
        {"translation", Part::Translation},
        {"translation.x", Part::TranslationX},
        {"translation.y", Part::TranslationY},
        {"translation.z", Part::TranslationZ},
        {"x", Part::X},
        {"y", Part::Y},
        {"width", Part::Width},
        {"height", Part::Height},
        {"origin", Part::Origin},
        {"origin.x", Part::OriginX},
        {"origin.y", Part::OriginY},
        {"size", Part::Size},
        {"size.width", Part::SizeWidth},
        {"size.height", Part::SizeHeight},
    }};
    const std::string_view rest = path.substr(dot + 1);
    // An unknown part leaves part_ at Whole, so isWholeValue() is true for such a path too and
    // says something only once isValid() has been checked.
    valid_ = false;
    for (const auto& [name, part] : kParts) {
        if (name == rest) {
            part_ = part;
            valid_ = !key_.empty();
            break;
        }
    }
}

std::optional<AnimatableValue> KeyPath::read(const AnimatableValue& value) const {
    if (!valid_) {
        return std::nullopt;
    }
    switch (part_) {
        case Part::Whole:
            return value;
        case Part::Rotation:
        case Part::Scale:
        case Part::ScaleX:
        case Part::ScaleY:
        case Part::ScaleZ:
        case Part::Translation:
        case Part::TranslationX:
        case Part::TranslationY:
        case Part::TranslationZ: {
            const Transform3D* transform = as<Transform3D>(value);
            const auto d = transform ? DecomposedTransform::of(*transform) : std::nullopt;
            if (!d) {
                return std::nullopt;
            }
            switch (part_) {
                case Part::Rotation: return d->rotation;
                // One number has to stand for two axes: an x scale of 2 and a y scale of 4 read as
                // 3.
                case Part::Scale: return (d->scaleX + d->scaleY) / 2;
                case Part::ScaleX: return d->scaleX;
                case Part::ScaleY: return d->scaleY;
                case Part::ScaleZ: return d->scaleZ;
                // A Size has no room for z, which has to be read through its own part.
                case Part::Translation: return kit::Size{d->translateX, d->translateY};
                case Part::TranslationX: return d->translateX;
                case Part::TranslationY: return d->translateY;
                default: return d->translateZ;
            }
        }
        case Part::X:
        case Part::Y: {
            const Point* point = as<Point>(value);
            if (!point) {
                return std::nullopt;
            }
            return part_ == Part::X ? point->x : point->y;
        }
        case Part::Width:
        case Part::Height: {
            const kit::Size* size = as<kit::Size>(value);
            if (!size) {
                return std::nullopt;
            }
            return part_ == Part::Width ? size->width : size->height;
        }
        case Part::Origin:
        case Part::OriginX:
        case Part::OriginY:
        case Part::Size:
        case Part::SizeWidth:
        case Part::SizeHeight: {
            const Rect* rect = as<Rect>(value);
            if (!rect) {
                return std::nullopt;
            }
            switch (part_) {
                case Part::Origin: return rect->origin;
                case Part::OriginX: return rect->origin.x;
                case Part::OriginY: return rect->origin.y;
                case Part::Size: return rect->size;
                case Part::SizeWidth: return rect->size.width;
                default: return rect->size.height;
            }
        }
    }
    return std::nullopt;
}

// Each refusal comes before the first assignment to the value, so a caller that gets false still
// holds what it passed in.
bool KeyPath::write(AnimatableValue& value, const AnimatableValue& part) const {
    if (!valid_) {
        return false;
    }
    if (part_ == Part::Whole) {
        // The index tells which alternative the variant holds. A double is not stored over a
        // Point, for example, so the value keeps its kind.
        if (value.index() != part.index()) {
            return false;
        }
        value = part;
        return true;
    }
    // These three parts take a Size or a Point, so they are dealt with before the code below,
    // which accepts a double and nothing else.
    if (part_ == Part::Translation || part_ == Part::Origin || part_ == Part::Size) {
        Transform3D* transform = std::get_if<Transform3D>(&value);
        Rect* rect = std::get_if<Rect>(&value);
        if (part_ == Part::Translation && transform) {
            const kit::Size* size = as<kit::Size>(part);
            auto d = DecomposedTransform::of(*transform);
            if (!size || !d) {
                return false;
            }
            // z stays as it was taken apart, so a depth set through translation.z survives.
            d->translateX = size->width;
            d->translateY = size->height;
            *transform = d->recompose();
            return true;
        }
        if (part_ == Part::Origin && rect && as<Point>(part)) {
            rect->origin = *as<Point>(part);
            return true;
        }
        if (part_ == Part::Size && rect && as<kit::Size>(part)) {
            rect->size = *as<kit::Size>(part);
            return true;
        }
        return false;
    }
    const double* number = as<double>(part);
    if (!number) {
        return false;
    }
    const double v = *number;
    if (Transform3D* transform = std::get_if<Transform3D>(&value)) {
        auto d = DecomposedTransform::of(*transform);
        if (!d) {
            return false;
        }
        // Changes the named part in the copy d and leaves the others for recompose(). With a
        // rotation of 1 and a scale of 2, writing 3 to .scale recomposes a rotation of 1 with a
        // scale of 3.
        switch (part_) {
            case Part::Rotation: d->rotation = v; break;
            case Part::Scale: d->scaleX = d->scaleY = d->scaleZ = v; break;
            case Part::ScaleX: d->scaleX = v; break;
            case Part::ScaleY: d->scaleY = v; break;
            case Part::ScaleZ: d->scaleZ = v; break;
            case Part::TranslationX: d->translateX = v; break;
            case Part::TranslationY: d->translateY = v; break;
            case Part::TranslationZ: d->translateZ = v; break;
            // A part of points, sizes or rectangles ends here, before recompose(), so the matrix
            // is untouched.
            default: return false;
        }
        *transform = d->recompose();
        return true;
    }
    if (Point* point = std::get_if<Point>(&value)) {
        if (part_ != Part::X && part_ != Part::Y) {
            return false;
        }
        (part_ == Part::X ? point->x : point->y) = v;
        return true;
    }
    if (kit::Size* size = std::get_if<kit::Size>(&value)) {
        if (part_ != Part::Width && part_ != Part::Height) {
            return false;
        }
        (part_ == Part::Width ? size->width : size->height) = v;
        return true;
    }
    if (Rect* rect = std::get_if<Rect>(&value)) {
        switch (part_) {
            case Part::OriginX: rect->origin.x = v; return true;
            case Part::OriginY: rect->origin.y = v; return true;
            case Part::SizeWidth: rect->size.width = v; return true;
            case Part::SizeHeight: rect->size.height = v; return true;
            default: return false;
        }
    }
    return false;
}

}  // namespace kit
