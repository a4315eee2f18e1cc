#include "platform/layers/Renderer.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/Layer.h"
#include "platform/layers/LayerRasters.h"
#include "platform/layers/ShapeLayer.h"
#include "tests/platform/layers/LayerOwner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace kit {
namespace {

// Renders a layer (in its own coordinates) into a small bitmap at scale 1 and reads its pixels.
class RendererPixels : public ::testing::Test {
protected:
    void render(Layer& layer, Size size = {40, 40}, double scale = 1) {
        BitmapContext bitmap(size, scale);
        layer.renderInContext(bitmap.context());
        image_ = bitmap.makeImage();
        ASSERT_TRUE(image_);
    }

    Color at(int x, int y) const { return image_->pixel(x, y); }

    static void expectColor(const Color& actual, const Color& expected, double tolerance = 0.02) {
        EXPECT_NEAR(actual.r, expected.r, tolerance) << "red";
        EXPECT_NEAR(actual.g, expected.g, tolerance) << "green";
        EXPECT_NEAR(actual.b, expected.b, tolerance) << "blue";
        EXPECT_NEAR(actual.a, expected.a, tolerance) << "alpha";
    }

    // The largest difference of alpha or premultiplied red or blue between two pictures of one
    // size, 0 to 1.
    static double largestDifference(const Image& a, const Image& b) {
        double worst = 0;
        for (int y = 0; y < b.pixelHeight(); ++y) {
            for (int x = 0; x < b.pixelWidth(); ++x) {
                const Color p = a.pixel(x, y);
                const Color q = b.pixel(x, y);
                worst = std::max({worst, std::abs(p.a - q.a), std::abs(p.a * p.r - q.a * q.r),
                                  std::abs(p.a * p.b - q.a * q.b)});
            }
        }
        return worst;
    }

    // How far the shadow cast from plain rectangles (`draw(0)`, square corners: the fast path)
    // lies from the one blurred from the pixels drawn (`draw(1e-4)`: corners rounded however
    // slightly keep backgrounds out of the rectangles), as largestDifference measures it.
    static double fastShadowDifference(const std::function<ImagePtr(double cornerRadius)>& draw) {
        const ImagePtr fast = draw(0);
        const ImagePtr reference = draw(1e-4);
        return largestDifference(*fast, *reference);
    }

    // A layer at `frame` that casts a shadow of opacity 0.8.
    static std::shared_ptr<Layer> shadowCaster(const Rect& frame, double radius, Size offset) {
        auto caster = std::make_shared<Layer>();
        caster->setFrame(frame);
        caster->setShadowOpacity(0.8);
        caster->setShadowRadius(radius);
        caster->setShadowOffset(offset);
        return caster;
    }

    static std::shared_ptr<Layer> filled(const Rect& frame, const Color& color) {
        auto layer = std::make_shared<Layer>();
        layer->setFrame(frame);
        layer->setBackgroundColor(color);
        return layer;
    }

    ImagePtr image_;
};

TEST_F(RendererPixels, CornerRadiusRoundsTheBackgroundAndClipsSublayersWhenMasking) {
    Layer layer;
    layer.setFrame({0, 0, 20, 20});
    layer.setBackgroundColor(Color::red());
    layer.setCornerRadius(10);
    auto child = filled({0, 0, 20, 10}, Color::blue());
    layer.addSublayer(child);

    render(layer);
    expectColor(at(0, 19), Color::clear());      // the background's rounded corner
    expectColor(at(10, 15), Color::red());
    expectColor(at(0, 0), Color::blue());        // not masking: the sublayer keeps its corner

    layer.setMasksToBounds(true);
    render(layer);
    expectColor(at(0, 0), Color::clear());
    expectColor(at(10, 5), Color::blue());
}

TEST_F(RendererPixels, BorderIsDrawnInsideTheBoundsAboveSublayers) {
    Layer layer;
    layer.setFrame({0, 0, 20, 20});
    layer.setBackgroundColor(Color::white());
    layer.setBorderWidth(2);
    layer.setBorderColor(Color::green());
    layer.addSublayer(filled({0, 0, 20, 20}, Color::blue()));

    render(layer);
    expectColor(at(0, 10), Color::green());
    expectColor(at(1, 10), Color::green());
    expectColor(at(2, 10), Color::blue());
    expectColor(at(20, 10), Color::clear());     // nothing outside
}

TEST_F(RendererPixels, ShadowFollowsTheContentWithOffsetOpacityAndBlur) {
    Layer root;
    root.setFrame({0, 0, 40, 40});
    auto caster = filled({10, 10, 10, 10}, Color::white());
    caster->setShadowOpacity(0.5);
    caster->setShadowOffset({0, 5});
    caster->setShadowRadius(0);
    root.addSublayer(caster);

    render(root);
    expectColor(at(15, 12), Color::white());           // the layer itself
    expectColor(at(15, 22), Color::black(0.5));        // its shadow, 5 below, half opaque
    expectColor(at(15, 26), Color::clear());
    expectColor(at(9, 15), Color::clear());

    caster->setShadowRadius(4);
    render(root);
    // Blurred: the edge of the shadow fades, its middle stays near full strength.
    const Color edge = at(15, 24);
    EXPECT_GT(edge.a, 0.05);
    EXPECT_LT(edge.a, 0.45);
    EXPECT_GT(at(15, 27).a, 0.0);   // the blur reaches past the sharp shadow's edge
    EXPECT_EQ(at(35, 15).a, 0.0);
}

// A layer that plainly paints an upright rectangle opaquely, itself or through sublayers, gets its
// shadow from the rectangle's edges instead of from its drawn pixels; both ways must give the same
// picture, also where the drawn pixels are blurred at half resolution. A corner radius too small to
// see sends the reference through the drawn pixels.
TEST_F(RendererPixels, AnOpaqueRectangleCastsTheShadowItsPixelsWould) {
    enum class Paint { Itself, OneSublayer, TwoSublayers };
    struct Case {
        const char* name;
        Rect frame;
        double scale;
        double radius;
        Size offset;
        Paint paint;
    };
    const Case cases[] = {
        {"whole points", {10, 10, 16, 12}, 1, 4, {0, 3}, Paint::Itself},
        {"fractional edges", {9.5, 10.25, 15.5, 12.75}, 1, 4, {2, -1}, Paint::Itself},
        {"scaled", {9.5, 10.25, 15.5, 12.75}, 2, 3, {1, 2}, Paint::Itself},
        {"sharp", {10.5, 10, 16, 12}, 1, 0, {3, 3}, Paint::Itself},
        {"covered by an opaque sublayer", {10, 10, 16, 12}, 2, 6, {0, 4}, Paint::OneSublayer},
        {"covered by two sublayers together", {10, 10, 16, 12}, 1, 5, {2, 2}, Paint::TwoSublayers},
        // The reference's alpha is drawn and blurred at half resolution here.
        {"wide blur", {9.5, 10.25, 15.5, 12.75}, 1, 10, {1, 2}, Paint::Itself},
        {"wide blur, scaled", {9.5, 10.25, 15.5, 12.75}, 2, 6, {-1, 2}, Paint::OneSublayer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double w = c.frame.size.width;
        const double h = c.frame.size.height;
        const auto draw = [&](double cornerRadius) {
            Layer root;
            root.setFrame({0, 0, 40, 40});
            auto caster = shadowCaster(c.frame, c.radius, c.offset);
            std::vector<std::shared_ptr<Layer>> painted;
            switch (c.paint) {
            case Paint::Itself:
                painted = {caster};
                break;
            case Paint::OneSublayer:
                painted = {filled({0, 0, w, h}, Color::white())};
                break;
            case Paint::TwoSublayers:
                painted = {filled({0, 0, w, h / 3}, Color::white()), filled({0, h / 3, w, h * 2 / 3}, Color::white())};
                break;
            }
            for (const auto& layer : painted) {
                layer->setBackgroundColor(Color(0.2, 0.6, 0.9));
                layer->setCornerRadius(cornerRadius);
                if (layer != caster) {
                    caster->addSublayer(layer);
                }
            }
            root.addSublayer(caster);
            render(root, {40, 40}, c.scale);
            return image_;
        };
        EXPECT_LE(fastShadowDifference(draw), 5.0 / 255);  // a pixel off would differ by several times that
    }
}

// A subtree that paints several opaque rectangles and nothing beyond them (two screens that overlap
// and stick out of a side menu's content while one is pushed in it) casts the shadow its pixels
// would; a subtree that also draws beyond them keeps the shadow of all it draws.
TEST_F(RendererPixels, AUnionOfOpaqueRectanglesCastsTheShadowItsPixelsWould) {
    struct Painted {
        Rect frame;
        double opacity = 1;
        bool masked = false;  // inside a masking layer over the caster's top left 10 x 14 points
    };
    struct Case {
        const char* name;
        Rect caster;
        double scale;
        double radius;
        Size offset;
        bool casterPaints;  // an opaque background of its own
        std::vector<Painted> painted;
    };
    const Case cases[] = {
        {"overlapping, sticking out on either side", {12, 10, 16, 18}, 1, 4, {0, 3}, false,
         {{{-6, 0, 14, 18}}, {{6, 2, 16, 16}}}},
        {"an L with the caster's own background", {14, 8, 14, 10}, 1, 3, {2, 0}, true, {{{-6, 8, 8, 12}}}},
        {"fractional edges, scaled", {11.5, 9.25, 15.5, 17.75}, 2, 3, {1, 2}, false,
         {{{-4.25, 0.5, 12.5, 15}}, {{5.75, 3.25, 13, 14.5}}}},
        {"cut by a masking layer", {12, 10, 16, 16}, 1, 4, {1, 2}, false,
         {{{0, 0, 16, 16}}, {{-8, 4, 30, 4}, 1, true}}},
        {"faded inside the rectangles", {12, 10, 16, 16}, 1, 4, {0, 2}, true, {{{2, 2, 8, 8}, 0.5}}},
        {"faded beyond them", {12, 10, 16, 16}, 1, 4, {0, 2}, true, {{{10, 4, 12, 6}, 0.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto draw = [&](double cornerRadius) {
            Layer root;
            root.setFrame({0, 0, 40, 40});
            auto caster = shadowCaster(c.caster, c.radius, c.offset);
            if (c.casterPaints) {
                caster->setBackgroundColor(Color(0.2, 0.6, 0.9));
                caster->setCornerRadius(cornerRadius);
            }
            auto mask = std::make_shared<Layer>();
            mask->setFrame({0, 0, 10, 14});
            mask->setMasksToBounds(true);
            caster->addSublayer(mask);
            for (const Painted& p : c.painted) {
                auto layer = filled(p.frame, Color(0.9, 0.6, 0.2));
                layer->setOpacity(p.opacity);
                layer->setCornerRadius(cornerRadius);
                (p.masked ? mask : caster)->addSublayer(layer);
            }
            root.addSublayer(caster);
            render(root, {40, 40}, c.scale);
            return image_;
        };
        EXPECT_LE(fastShadowDifference(draw), 5.0 / 255);  // a shadow missing or out of place would differ by far more
    }
}

// A layer whose own extent is only partly painted keeps the shadow of what it paints.
TEST_F(RendererPixels, APartlyPaintedLayerCastsTheShadowOfItsPaint) {
    Layer root;
    root.setFrame({0, 0, 40, 40});
    auto caster = std::make_shared<Layer>();
    caster->setFrame({10, 10, 20, 20});
    caster->setShadowOpacity(1);
    caster->setShadowOffset({5, 0});
    caster->setShadowRadius(0);
    caster->addSublayer(filled({0, 0, 20, 10}, Color::white()));
    root.addSublayer(caster);

    render(root);
    expectColor(at(32, 12), Color::black());    // beside the painted top half
    expectColor(at(32, 25), Color::clear());    // beside the unpainted bottom half
    expectColor(at(20, 25), Color::clear());
}

TEST_F(RendererPixels, ShapeDashesRestartOnEverySubpath) {
    ShapeLayer shape;
    shape.setFrame({0, 0, 40, 40});
    Path path;
    path.moveTo({0, 5});
    path.lineTo({40, 5});
    path.moveTo({3, 15});
    path.lineTo({40, 15});
    shape.setPath(path);
    shape.setFillColor(Color::clear());
    shape.setStrokeColor(Color::black());
    shape.setLineWidth(2);
    shape.setLineDashPattern({4, 2});

    render(shape);
    struct Probe {
        int x, y;
        bool inked;
    };
    const Probe probes[] = {
        {1, 5, true}, {3, 5, true}, {4, 5, false}, {5, 5, false}, {6, 5, true}, {10, 5, false},
        {3, 15, true}, {6, 15, true}, {7, 15, false}, {9, 15, true},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(at(p.x, p.y).a > 0.5, p.inked);
    }
}

TEST_F(RendererPixels, StrokeEndLimitsTheStrokeAndItsPresentationValueIsWhatShows) {
    ShapeLayer shape;
    shape.setFrame({0, 0, 40, 40});
    Path path;
    path.moveTo({0, 10});
    path.lineTo({40, 10});
    shape.setPath(path);
    shape.setStrokeColor(Color::red());
    shape.setLineWidth(4);
    shape.setStrokeEnd(0.5);

    render(shape);
    expectColor(at(10, 10), Color::red());
    expectColor(at(30, 10), Color::clear());

    ASSERT_TRUE(shape.setPresentationValueForKey("strokeEnd", 1.0));
    render(shape);
    expectColor(at(30, 10), Color::red());
    EXPECT_DOUBLE_EQ(shape.strokeEnd(), 0.5);

    shape.setStrokeStart(0.75);   // start past the end: nothing at all
    shape.clearPresentationValueForKey("strokeEnd");
    render(shape);
    expectColor(at(10, 10), Color::clear());
}

TEST_F(RendererPixels, GradientRunsBetweenItsPointsAndPadsBeyond) {
    GradientLayer gradient;
    gradient.setFrame({0, 0, 40, 40});
    gradient.setColors({Color::red(), Color::blue()});
    gradient.setStartPoint({0, 0.25});
    gradient.setEndPoint({0, 0.75});

    render(gradient);
    expectColor(at(20, 2), Color::red());                    // before the start: the first colour
    expectColor(at(20, 38), Color::blue());                  // after the end: the last colour
    expectColor(at(20, 20), Color(0.5, 0, 0.5), 0.05);       // half way

    gradient.setLocations({0.5, 1});
    render(gradient);
    expectColor(at(20, 18), Color::red());                   // the blend starts half way along
}

TEST_F(RendererPixels, OpacityAppliesToTheSubtreeAsAWhole) {
    Layer root;
    root.setFrame({0, 0, 40, 40});
    root.setBackgroundColor(Color::white());
    auto group = std::make_shared<Layer>();
    group->setFrame({0, 0, 40, 40});
    group->setOpacity(0.5);
    group->addSublayer(filled({0, 0, 30, 30}, Color::red()));
    group->addSublayer(filled({10, 10, 30, 30}, Color::blue()));
    root.addSublayer(group);

    render(root);
    // Where the two overlap only the blue one shows, at half strength over white: no red.
    expectColor(at(20, 20), Color(0.5, 0.5, 1));
    expectColor(at(5, 5), Color(1, 0.5, 0.5));
}

// A faded layer of one paint has the fade laid on that paint; two paints (a background under the
// contents) still fade as one, so the background does not show through.
TEST_F(RendererPixels, AFadedLayerOfOneOrTwoPaintsFadesAsAWhole) {
    const struct {
        const char* name;
        Color background;
    } cases[] = {{"contents only", Color::clear()}, {"background under contents", Color::red()}};
    for (const auto& c : cases) {
        Layer root;
        root.setFrame({0, 0, 40, 40});
        root.setBackgroundColor(Color::white());
        auto faded = std::make_shared<Layer>();
        faded->setFrame({0, 0, 40, 40});
        faded->setBackgroundColor(c.background);
        faded->setContents(Image::withColor(Color::blue(), {40, 40}));
        faded->setOpacity(0.5);
        root.addSublayer(faded);
        render(root);
        SCOPED_TRACE(c.name);
        expectColor(at(20, 20), Color(0.5, 0.5, 1));
    }
}

// A faded layer whose pieces lie apart (a menu's picture under its separate buttons and labels)
// has the fade laid on each piece, and on its own paint around them, without a bitmap of its
// whole size; it looks as the faded group would. Pieces that share a pixel, even partly, are
// faded as one group.
TEST_F(RendererPixels, AFadedLayerOfPiecesApartLooksAsTheFadedGroupWould) {
    const auto picture = [] {
        BitmapContext bitmap({40, 40}, 2);
        bitmap.context().setFillColor(Color::red());
        bitmap.context().fillRect({0, 0, 40, 40});
        bitmap.context().setFillColor(Color(0.4, 0, 0.6));
        bitmap.context().fillRect({0, 20, 40, 20});
        return bitmap.makeImage();
    }();
    const auto holder = [](const Rect& frame, std::vector<std::shared_ptr<Layer>> sublayers) {
        auto layer = std::make_shared<Layer>();
        layer->setFrame(frame);
        for (auto& sublayer : sublayers) layer->addSublayer(std::move(sublayer));
        return layer;
    };
    const struct {
        const char* name;
        bool picture;  // the faded layer's own paint under its pieces
        std::function<std::vector<std::shared_ptr<Layer>>()> pieces;
        bool apart;    // no group of the faded layer's size
    } cases[] = {
        {"pieces apart over a picture", true,
         [&] {
             return std::vector{filled({2, 2, 10, 10}, Color::blue()), filled({20, 2, 10.5, 10}, Color::green()),
                                holder({0, 20, 40, 20}, {filled({2, 2, 8, 8}, Color::black()),
                                                         filled({20, 2, 8, 8}, Color(0, 1, 1, 0.5))})};
         },
         true},
        {"pieces apart, no paint of its own", false,
         [&] { return std::vector{filled({2, 2, 10, 10}, Color::blue()), filled({20, 2, 10, 10}, Color::green())}; },
         true},
        {"a piece that fades on its own", true,
         [&] {
             auto faded = holder({2, 2, 20, 20},
                                 {filled({0, 0, 12, 12}, Color::blue()), filled({6, 6, 12, 12}, Color::green())});
             faded->setOpacity(0.5);
             return std::vector{faded, filled({26, 26, 10, 10}, Color::black())};
         },
         true},
        {"pieces that overlap", true,
         [&] { return std::vector{filled({2, 2, 10, 10}, Color::blue()), filled({8, 8, 10, 10}, Color::green())}; },
         false},
        {"pieces that meet within a pixel", true,
         [&] {
             return std::vector{filled({2, 2, 10.25, 10}, Color::blue()), filled({12.4, 2, 10, 10}, Color::green())};
         },
         false},
        {"a shadow that reaches the next piece", true,
         [&] {
             auto caster = shadowCaster({2, 2, 10, 10}, 4, {0, 0});
             caster->setBackgroundColor(Color::blue());
             return std::vector{caster, filled({16, 2, 10, 10}, Color::green())};
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto build = [&](double opacity) {
            auto faded = std::make_shared<Layer>();
            faded->setFrame({0, 0, 40, 40});
            faded->setOpacity(opacity);
            if (c.picture) faded->setContents(picture);
            for (auto& piece : c.pieces()) faded->addSublayer(std::move(piece));
            return faded;
        };
        // What shows below: white, and a yellow band across the pieces.
        const auto backdrop = [](Layer& root) {
            root.setFrame({0, 0, 40, 40});
            root.setBackgroundColor(Color::white());
            root.addSublayer(filled({0, 6, 40, 24}, Color(1, 1, 0)));
        };

        // The group by hand: the layer drawn alone, laid over the backdrop at half strength.
        auto solid = build(1);
        BitmapContext alone({40, 40}, 2);
        solid->renderInContext(alone.context());
        Layer below;
        backdrop(below);
        BitmapContext expected({40, 40}, 2);
        below.renderInContext(expected.context());
        expected.context().setAlpha(0.5);
        expected.context().drawImage(*alone.makeImage(), {0, 0, 40, 40});

        Layer root;
        backdrop(root);
        root.addSublayer(build(0.5));
        // With a pool as the compositor's (room for two groups of the faded layer's size): the
        // groups drawn are borrowed from it and kept there as spares, the pieces' small ones
        // reusing one buffer, a group of the faded layer's size as big as that.
        const std::size_t wholeGroup = 80 * 80 * 4;
        LayerRasters pool(2 * wholeGroup);
        BitmapContext drawn({40, 40}, 2);
        Renderer(drawn.context(), &pool).renderLayer(root);
        EXPECT_LE(largestDifference(*drawn.makeImage(), *expected.makeImage()), 2.5 / 255);
        EXPECT_EQ(pool.spareBytes() < wholeGroup, c.apart);
        if (c.apart) {
            EXPECT_EQ(pool.spareBytes() > 0, c.picture);  // only a picture under the pieces groups them
        }
    }
}

TEST_F(RendererPixels, HiddenAndTransparentSubtreesAreSkipped) {
    std::vector<const Layer*> drawn;
    test::LayerOwner owner;
    owner.draw = [&](Layer& layer, GraphicsContext&, const Rect&) { drawn.push_back(&layer); };
    auto root = owner.make({0, 0, 40, 40});
    auto hidden = owner.make({0, 0, 20, 20});
    auto faded = owner.make({0, 0, 20, 20});
    auto a = owner.make({0, 0, 10, 10});
    auto b = owner.make({0, 0, 10, 10});
    root->addSublayer(hidden);
    root->addSublayer(faded);
    hidden->addSublayer(a);
    faded->addSublayer(b);
    hidden->setHidden(true);
    faded->setOpacity(0);

    render(*root);
    EXPECT_EQ(drawn, std::vector<const Layer*>{root.get()});
    faded->setOpacity(1);
    drawn.clear();
    render(*root);
    EXPECT_EQ(drawn, (std::vector<const Layer*>{root.get(), faded.get(), b.get()}));
}

// A later sibling whose opaque backgrounds (its own or its sublayers') paint over every pixel of the
// area drawn hides the siblings before it, which are then not drawn at all; anything less leaves
// them drawn.
TEST_F(RendererPixels, SiblingsHiddenByTheOpaqueBackgroundsOfALaterOneAreNotDrawn) {
    const Rect whole{0, 0, 40, 40};
    const auto single = [](std::function<void(Layer&)> change) {
        return [change](Layer& root) {
            auto cover = filled({0, 0, 40, 40}, Color::white());
            change(*cover);
            root.addSublayer(cover);
        };
    };
    // A clear sibling holding two opaque halves that meet at `seam`, faded or masked as told.
    const auto halves = [](double seam, std::function<void(Layer&)> change) {
        return [seam, change](Layer& root) {
            auto holder = std::make_shared<Layer>();
            holder->setFrame({0, 0, 40, 40});
            holder->addSublayer(filled({0, 0, 40, seam}, Color::white()));
            holder->addSublayer(filled({0, seam, 40, 40 - seam}, Color::white()));
            change(*holder);
            root.addSublayer(holder);
        };
    };
    const auto same = [](Layer&) {};
    const struct {
        const char* name;
        std::function<void(Layer&)> addCover;
        bool underDrawn;
    } cases[] = {
        {"an opaque cover of the whole area", single(same), false},
        {"a cover wider than the area", single([](Layer& c) { c.setFrame({-5, -5, 50, 50}); }), false},
        {"a cover with a shadow", single([](Layer& c) { c.setShadowOpacity(0.5); }), false},
        {"a translucent background", single([](Layer& c) { c.setBackgroundColor(Color::white().withAlpha(0.5)); }), true},
        {"a faded cover", single([](Layer& c) { c.setOpacity(0.9); }), true},
        {"a hidden cover", single([](Layer& c) { c.setHidden(true); }), true},
        {"rounded corners", single([](Layer& c) { c.setCornerRadius(4); }), true},
        {"turned", single([](Layer& c) { c.setAffineTransform(AffineTransform::rotation(0.01)); }), true},
        {"one point short", single([](Layer& c) { c.setFrame({0, 0, 40, 39}); }), true},
        {"half a pixel in", single([](Layer& c) { c.setFrame({0.5, 0, 39.5, 40}); }), true},
        {"below it by z position", single([](Layer& c) { c.setZPosition(-1); }), true},
        {"two halves in a clear sibling, meeting on a pixel edge", halves(17, same), false},
        {"two halves meeting inside a pixel", halves(17.5, same), true},
        {"two halves in a faded sibling", halves(17, [](Layer& h) { h.setOpacity(0.9); }), true},
        {"two halves under a rounded mask", halves(17, [](Layer& h) { h.setMasksToBounds(true); h.setCornerRadius(3); }), true},
        {"two halves under a smaller mask", halves(17, [](Layer& h) { h.setMasksToBounds(true); h.setBounds({0, 0, 40, 30}); }), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const Layer*> drawn;
        test::LayerOwner owner;
        owner.draw = [&](Layer& layer, GraphicsContext& context, const Rect&) {
            drawn.push_back(&layer);
            context.setFillColor(Color::red());
            context.fillRect({0, 0, 10, 10});
        };
        Layer root;
        root.setFrame(whole);
        auto under = owner.make({0, 0, 20, 20});
        root.addSublayer(under);
        c.addCover(root);
        render(root);
        EXPECT_EQ(std::find(drawn.begin(), drawn.end(), under.get()) != drawn.end(), c.underDrawn);
        if (!c.underDrawn) {
            expectColor(at(5, 5), Color::white());
        }
    }
}

TEST_F(RendererPixels, ZPositionOrdersSiblingsStably) {
    Layer root;
    root.setFrame({0, 0, 40, 40});
    auto first = filled({0, 0, 20, 20}, Color::red());
    auto second = filled({0, 0, 20, 20}, Color::green());
    auto third = filled({0, 0, 20, 20}, Color::blue());
    root.addSublayer(first);
    root.addSublayer(second);
    root.addSublayer(third);
    render(root);
    expectColor(at(5, 5), Color::blue());
    third->setZPosition(-1);
    render(root);
    expectColor(at(5, 5), Color::green());
    first->setZPosition(1);
    render(root);
    expectColor(at(5, 5), Color::red());
}

TEST_F(RendererPixels, ContentsAreStretchedOverTheBounds) {
    BitmapContext source({2, 2}, 1);
    source.context().setFillColor(Color::red());
    source.context().fillRect({0, 0, 1, 2});
    source.context().setFillColor(Color::blue());
    source.context().fillRect({1, 0, 1, 2});
    Layer layer;
    layer.setFrame({0, 0, 40, 20});
    layer.setContents(source.makeImage());

    render(layer);
    expectColor(at(5, 10), Color::red());
    expectColor(at(35, 10), Color::blue());
}

TEST_F(RendererPixels, OwnersDrawTheirLayersContentClippedToTheBounds) {
    Rect dirty;
    test::LayerOwner owner;
    owner.draw = [&](Layer&, GraphicsContext& context, const Rect& rect) {
        dirty = rect;
        context.setFillColor(Color::green());
        context.fillRect({-10, -10, 100, 100});
    };
    Layer root;
    root.setFrame({0, 0, 40, 40});
    root.addSublayer(owner.make({10, 10, 10, 10}));

    render(root);
    EXPECT_EQ(dirty, Rect(0, 0, 10, 10));
    expectColor(at(15, 15), Color::green());
    expectColor(at(25, 15), Color::clear());
    expectColor(at(5, 5), Color::clear());
}

TEST_F(RendererPixels, RenderingALayerUsesItsOwnCoordinatesBoundsOriginIncluded) {
    // A scrolled view rendered on its own keeps its content where its bounds put it: content
    // at y = 10 (the top of what shows) lands at y = 10 of the picture.
    Layer scroller;
    scroller.setFrame({100, 100, 40, 40});
    scroller.setBounds({0, 10, 40, 40});
    scroller.addSublayer(filled({0, 10, 40, 5}, Color::red()));
    render(scroller, {40, 60}, 2);
    expectColor(at(10, 25), Color::red());   // pixel rows 20..29 at scale 2
    expectColor(at(10, 5), Color::clear());
}

}  // namespace
}  // namespace kit
