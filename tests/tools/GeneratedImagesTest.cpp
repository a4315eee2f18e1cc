// The images make-images draws for the app: each name the app asks for is found, at scale 2 and
// the size its screen lays out, and is a picture rather than one flat colour; a pressed or
// selected form differs from the image at rest.

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCatalog.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct Expected {
    const char* name;  // as the app asks for it
    kit::Size size;
};

const Expected kImages[] = {
    // Bars, tabs and the plus menu.
    {"ICON-Back", {12, 21}},
    {"ICON-Menu", {22, 22}},
    {"ICON-More", {50, 50}},
    {"ICON-Arbitration", {44, 44}},
    {"ICON-Arbitration-Selected", {44, 44}},
    {"ICON-Message", {44, 44}},
    {"ICON-Message-Selected", {44, 44}},
    {"ICON-Price", {44, 44}},
    {"ICON-Price-Selected", {44, 44}},
    {"ICON-DataLine", {28, 28}},
    {"ICON-DataLine_hl", {28, 28}},
    {"tabbar_crm", {28, 28}},
    {"tabbar_crm_hl", {28, 28}},
    {"ICON-Aroundshop", {28, 28}},
    {"ICON-Aroundshop_hl", {28, 28}},
    // Sign-in, the logo and the full-screen backgrounds.
    {"background", {375, 667}},
    {"left_bg.jpg", {375, 667}},
    {"login_logo_Zova", {120, 120}},
    {"login_logo_Zova.png", {120, 120}},
    {"login_bg_head.png", {96, 96}},
    {"login_circle.png", {57, 57}},
    {"login_userName.png", {22, 22}},
    {"login_password.png", {19, 22}},
    {"login_arrow", {47, 47}},
    {"login_arrow_hl", {47, 47}},
    {"login_editView_arrow.png", {13.5, 25}},
    {"login_backward.png", {30, 30}},
    {"login_refresh_failure.png", {273.5, 60.5}},
    // The side menu.
    {"left_version_nor", {50, 50}},
    {"left_version_hl", {50, 50}},
    {"left_clean_nor", {50, 50}},
    {"left_clean_hl", {50, 50}},
    {"left_out_nor", {50, 50}},
    {"left_out_hl", {50, 50}},
    {"left_edite", {14, 14}},
    // CRM, the filter bar and the card editor.
    {"zv_crm_private", {48, 48}},
    {"zv_crm_private_selected", {48, 48}},
    {"zv_crm_sea", {48, 48}},
    {"zv_crm_sea_selected", {48, 48}},
    {"zv_crm_tmp", {48, 48}},
    {"zv_crm_tmp_selected", {48, 48}},
    {"zv_crm_collection", {48, 48}},
    {"zv_crm_collection_selected", {48, 48}},
    {"zv_crm_check", {48, 48}},
    {"zv_crm_check_selected", {48, 48}},
    {"zv_crm_oppInput", {48, 48}},
    {"zv_crm_oppInput_selected", {48, 48}},
    {"zv_crm_customer", {48, 48}},
    {"zv_crm_customer_selected", {48, 48}},
    {"zv_crm_contract", {48, 48}},
    {"zv_crm_contract_selected", {48, 48}},
    {"zv_crm_priceSearch", {48, 48}},
    {"zv_crm_priceSearch_selected", {48, 48}},
    {"zv_crm_add_chance", {22, 22}},
    {"zv_crm_addUser", {22, 22}},
    {"zv_crm_moreMes", {22, 22}},
    {"zv_crm_showMes", {16, 16}},
    {"zv_crm_enterpriseType_nor", {16, 16}},
    {"zv_crm_enterpriseType_hl", {16, 16}},
    {"title_left", {6, 6}},
    {"title_right", {6, 6}},
    {"cell_gap", {8, 30}},
    {"card_qrcode", {22, 22}},
    // The map and the shop detail.
    {"pin_vip_nor_one", {40, 48}},
    {"pin_vip_nor_multi", {40, 48}},
    {"pin_vip_select_one", {40, 48}},
    {"pin_vip_select_multi", {40, 48}},
    {"pin_nvip_nor_one", {40, 48}},
    {"pin_nvip_nor_multi", {40, 48}},
    {"pin_nvip_select_one", {40, 48}},
    {"pin_nvip_select_multi", {40, 48}},
    {"around_user", {24, 24}},
    {"around_coor", {40, 40}},
    {"detail_accurate", {30, 16}},
    {"detail_top", {30, 16}},
    {"detail_first", {30, 16}},
    // The charts.
    {"chart-Landscpe", {30, 31}},
    {"chart-Portrait", {30, 30}},
    {"chart-ScrollLine", {7, 200}},
    {"point_normal1.png", {22, 22}},
    {"point_normal2.png", {22, 22}},
    {"point_normal3.png", {22, 22}},
    {"point_vip1.png", {22, 22}},
    {"point_vip2.png", {22, 22}},
    {"point_vip3.png", {22, 22}},
    // The qualification check.
    {"Arbitration-creditHome", {200, 200}},
    {"Arbitration-creditword", {355, 90}},
    {"Arbitration-business", {240, 170}},
    {"Arbitration-identity", {260, 165}},
    {"Arbitration-takeIdentity", {260, 165}},
    {"Arbitration-defult", {240, 170}},
    {"Arbitration-takePhoto", {120, 36}},
};

// Pairs of an image at rest and its pressed, selected or other form, which must look different.
const std::pair<const char*, const char*> kVariants[] = {
    {"ICON-Arbitration", "ICON-Arbitration-Selected"},
    {"ICON-Message", "ICON-Message-Selected"},
    {"ICON-Price", "ICON-Price-Selected"},
    {"ICON-DataLine", "ICON-DataLine_hl"},
    {"tabbar_crm", "tabbar_crm_hl"},
    {"ICON-Aroundshop", "ICON-Aroundshop_hl"},
    {"login_arrow", "login_arrow_hl"},
    {"left_version_nor", "left_version_hl"},
    {"left_clean_nor", "left_clean_hl"},
    {"left_out_nor", "left_out_hl"},
    {"zv_crm_private", "zv_crm_private_selected"},
    {"zv_crm_priceSearch", "zv_crm_priceSearch_selected"},
    {"zv_crm_enterpriseType_nor", "zv_crm_enterpriseType_hl"},
    {"title_left", "title_right"},
    {"pin_vip_nor_one", "pin_vip_select_one"},
    {"pin_vip_nor_one", "pin_vip_nor_multi"},
    {"pin_vip_nor_one", "pin_nvip_nor_one"},
    {"point_normal1.png", "point_normal2.png"},
    {"point_normal2.png", "point_normal3.png"},
    {"point_normal1.png", "point_vip1.png"},
    {"chart-Landscpe", "chart-Portrait"},
};

// The pixels of the image, as Cairo keeps them (premultiplied ARGB, row by row).
std::vector<std::uint32_t> pixels(const kit::Image& image) {
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint32_t> all(static_cast<std::size_t>(image.pixelWidth()) * image.pixelHeight());
    for (int y = 0; y < image.pixelHeight(); ++y) {
        std::memcpy(&all[static_cast<std::size_t>(y) * image.pixelWidth()], data + y * stride,
                    sizeof(std::uint32_t) * image.pixelWidth());
    }
    return all;
}

class GeneratedImagesTest : public ::testing::Test {
protected:
    kit::ImageCatalog catalog_{{ZOVA_GENERATED_IMAGES_DIR}};
};

TEST_F(GeneratedImagesTest, EveryImageIsAPictureAtDoubleScale) {
    for (const Expected& expected : kImages) {
        SCOPED_TRACE(expected.name);
        const kit::ImagePtr image = catalog_.image(expected.name);
        ASSERT_TRUE(image) << "not in " << ZOVA_GENERATED_IMAGES_DIR;
        EXPECT_EQ(image->scale(), 2);
        EXPECT_EQ(image->size(), expected.size);
        const std::vector<std::uint32_t> all = pixels(*image);
        const std::set<std::uint32_t> distinct(all.begin(), all.end());
        // Even the smallest arrow has its shape's pixels, its clear surroundings and the
        // smoothed edge between them.
        EXPECT_GE(distinct.size(), 4U) << "nearly one flat colour";
    }
}

TEST_F(GeneratedImagesTest, PressedAndSelectedFormsDifferFromTheImageAtRest) {
    for (const auto& [rest, other] : kVariants) {
        SCOPED_TRACE(std::string(rest) + " / " + other);
        const kit::ImagePtr first = catalog_.image(rest);
        const kit::ImagePtr second = catalog_.image(other);
        ASSERT_TRUE(first && second);
        EXPECT_NE(pixels(*first), pixels(*second));
    }
}

}  // namespace
