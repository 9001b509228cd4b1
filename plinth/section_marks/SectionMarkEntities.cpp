/*
 * Adds SectionViewMark to the registry it is given; the template call needs the complete class.
 */
#include "plinth/section_marks/SectionMarkEntities.h"

#include "plinth/frame/EntityRegistry.h"
#include "plinth/section_marks/SectionViewMark.h"

namespace plinth::entities::drawing {

void RegisterSectionMarkEntities(EntityRegistry& registry) { registry.Register<SectionViewMark>(); }

}  // namespace plinth::entities::drawing
