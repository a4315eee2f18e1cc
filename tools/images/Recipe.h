#pragma once

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Size.h"

#include <functional>
#include <string>
#include <vector>

namespace images {

class IconFont;

// One image of the app: the name the app asks for it by (without extension), its size in points
// and how to draw it into a transparent bitmap of that size.
struct Recipe {
    std::string name;
    kit::Size size;
    std::function<void(kit::GraphicsContext&, kit::Size)> draw;
    bool jpeg = false;  // written as "<name>@2x.jpg" instead of "<name>@2x.png"
};

using Recipes = std::vector<Recipe>;

// The images by the part of the app that shows them. The font outlives the recipes.
void addNavigationImages(Recipes& recipes, const IconFont& font);  // bars, tabs, plus menu
void addSignInImages(Recipes& recipes, const IconFont& font);      // sign-in, logo, background
void addSideMenuImages(Recipes& recipes, const IconFont& font);    // side menu
void addListImages(Recipes& recipes, const IconFont& font);        // CRM, filter bar, forms
void addMapImages(Recipes& recipes, const IconFont& font);         // shops around, shop detail
void addChartImages(Recipes& recipes, const IconFont& font);       // data trends
void addCheckImages(Recipes& recipes, const IconFont& font);       // qualification check

// Every image, in the order above.
Recipes allRecipes(const IconFont& font);

}  // namespace images
