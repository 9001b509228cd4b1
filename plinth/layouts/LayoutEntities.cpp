#include "plinth/layouts/LayoutEntities.h"

#include "plinth/frame/EntityRegistry.h"
#include "plinth/layouts/LayoutOrder.h"

namespace plinth::entities::drawing {

void RegisterLayoutEntities(EntityRegistry& registry) { registry.Register<LayoutOrder>(); }

}  // namespace plinth::entities::drawing
