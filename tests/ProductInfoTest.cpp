/*
 * Checks the ProductInfo record: the defaults of a bare record, the product values that both the
 * processor and its settings store carry, and that ProductDefinition's aspect ratio over the area
 * below the menu bar is 4:3.
 */
#include "processor/ProductInfo.h"
#include "processor/VYKAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Shared expectations, so the processor's record and the settings store's record are held to the
// same values.
void expectProductValues (const ProductInfo& info)
{
    EXPECT_EQ (info.productName, "VYK");
    EXPECT_EQ (info.version, "1.0.0");
    EXPECT_EQ (info.companyFolderName, "VordenAudio");
    EXPECT_FLOAT_EQ (info.defaultHeightFraction, 0.74f);
    EXPECT_FLOAT_EQ (info.aspectRatio, 1.226667f);
    EXPECT_FLOAT_EQ (info.menuBarHeightFraction, 0.08f);
    EXPECT_FLOAT_EQ (info.minWidth, 500.0f);
    EXPECT_FLOAT_EQ (info.maxWidth, 1600.0f);
}
} // namespace

TEST (ProductInfo, DefaultRecord)
{
    const ProductInfo info;
    EXPECT_TRUE (info.productName.isEmpty());
    EXPECT_TRUE (info.version.isEmpty());
    EXPECT_TRUE (info.companyFolderName.isEmpty());
    EXPECT_FLOAT_EQ (info.defaultHeightFraction, 0.75f);
    EXPECT_FLOAT_EQ (info.aspectRatio, 1.61f);
    EXPECT_FLOAT_EQ (info.menuBarHeightFraction, 0.09f);
    EXPECT_FLOAT_EQ (info.minWidth, 500.0f);
    EXPECT_FLOAT_EQ (info.maxWidth, 1700.0f);
}

TEST (ProductInfo, ProcessorAndSettingsStoreHoldTheProductValues)
{
    VYKAudioProcessor processor;
    expectProductValues (processor.productInfo);
    expectProductValues (processor.settingsStore.productInfo);
}

TEST (ProductInfo, PanelBelowTheBarIsFourByThree)
{
    const ProductDefinition definition;
    // Width over the height left below the bar; with the values expected above, 1.226667 / (1 -
    // 0.08) = 1.226667 / 0.92 ≈ 1.33333.
    EXPECT_NEAR (definition.aspectRatio / (1.0f - definition.menuBarHeightFraction), 4.0f / 3.0f, 1.0e-5f);
}
