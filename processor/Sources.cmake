# The audio processor's sources, split by concern.
set(KORVEL_PROCESSOR_SOURCES
    processor/CharacterSettings.h
    processor/CharacterVoicing.cpp
    processor/FactoryPresets.cpp
    processor/ParameterIds.h
    processor/Parameters.cpp
    processor/PresettableProcessor.h
    processor/ProductInfo.h
    processor/Quantiser.cpp
    processor/SettingsStore.cpp
    processor/SettingsStore.h
    processor/SignalChain.cpp
    processor/StateTree.cpp
    processor/UndoHistory.cpp
    processor/UserPresets.cpp
    processor/VYKAudioProcessor.cpp
    processor/VYKAudioProcessor.h)
