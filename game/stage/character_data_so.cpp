/*
 * Looks characters up by a linear scan from the catalog's start.
 */
#include "game/stage/character_data_so.h"

const CharacterSO* CharacterDataSO::Find(std::string_view id) const {
  for (const CharacterSO& character : Characters) {
    if (character.ID == id) return &character;
  }
  return nullptr;
}
