/*
 * Writes the unit's system files before it starts the system over them, so that the services find
 * them.
 */
#include "fenksystem/standardsystem.h"

namespace fenksystem {

CStandardFENKSystem::CStandardFENKSystem() {
  m_unit.WriteStandardSystemFiles();
  m_system = std::make_unique<CUnitFENKSystem>(m_unit, u"standard unit");
}

CStandardFENKSystem::~CStandardFENKSystem() = default;

}  // namespace fenksystem
