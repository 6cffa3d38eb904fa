/*
 * Keeps an optional key/value map: creation starts it afresh with the menu state, a read without a
 * map gives an empty Value, and a write makes a bare map first.
 */
#include "progress/gameplay_properties.h"

void GameplayProperties::CreateGameplayProperties() {
    currentGameplayProperties.emplace();
    currentGameplayProperties->Set(gameplay_keys::kGameState, Value(gameplay_keys::kStateMenu));
}

Value GameplayProperties::getProperty(std::string_view key) const {
    if (!currentGameplayProperties) return Value();
    return currentGameplayProperties->Get(key);
}

void GameplayProperties::setProperty(std::string_view key, Value value) {
    if (!currentGameplayProperties) currentGameplayProperties.emplace();
    currentGameplayProperties->Set(key, std::move(value));
}
