/*
 * Builds the full list by letting one adder for each part of the app append to a single vector.
 */
#include "tools/images/Recipe.h"

namespace images {

Recipes allRecipes(const IconFont& font) {
    Recipes recipes;
    addNavigationImages(recipes, font);
    addSignInImages(recipes, font);
    addSideMenuImages(recipes, font);
    addListImages(recipes, font);
    addMapImages(recipes, font);
    addChartImages(recipes, font);
    addCheckImages(recipes, font);
    return recipes;
}

}  // namespace images
