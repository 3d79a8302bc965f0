#pragma once

#include <juce_core/juce_core.h>

/** The product's identity (the names of its settings and preset folders) and the
    editor's window geometry, as one plain value record. */
struct ProductInfo
{
    juce::String productName;
    juce::String version;
    juce::String companyFolderName;
    float defaultHeightFraction = 0.75f;
    float aspectRatio = 1.61f;
    float menuBarHeightFraction = 0.09f;
    float minWidth = 500.0f;
    float maxWidth = 1700.0f;
};

/** The product's own values of every ProductInfo field, defined in one place. */
struct ProductDefinition
{
    juce::String productName { "VYK" };
    juce::String version { "1.0.0" };
    juce::String companyFolderName { "VordenAudio" };
    float defaultHeightFraction = 0.74f;
    float aspectRatio = 1.226667f;
    float menuBarHeightFraction = 0.08f;
    float minWidth = 500.0f;
    float maxWidth = 1600.0f;
};

/** Copies every field of the definition into the record. */
inline void fillProductInfo (ProductInfo& info, const ProductDefinition& definition)
{
    info.productName = definition.productName;
    info.version = definition.version;
    info.companyFolderName = definition.companyFolderName;
    info.defaultHeightFraction = definition.defaultHeightFraction;
    info.aspectRatio = definition.aspectRatio;
    info.menuBarHeightFraction = definition.menuBarHeightFraction;
    info.minWidth = definition.minWidth;
    info.maxWidth = definition.maxWidth;
}
