/*
 * Shared helpers that give scene tests a fresh scene, a fixed image size and a message sink they
 * can inspect.
 */
#pragma once

#include "scene/MessageSink.h"
#include "scene/SceneState.h"

#include <memory>
#include <string>
#include <vector>

namespace varnel::testing {

// Records the formula messages instead of showing them.
class RecordingSink : public TMessageSink {
public:
    // Copies the text into an owned string, so the record stays valid after the viewed characters
    // are gone.
    void ShowError(std::string_view message) override { Messages.emplace_back(message); }
    std::vector<std::string> Messages;
};

inline constexpr TImageSize DefaultImage{600, 550};

inline std::unique_ptr<TSceneState> NewScene()
{
    return std::make_unique<TSceneState>();
}

} // namespace varnel::testing
