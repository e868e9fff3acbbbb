// Scripts reach the selection pulse and the billboards; the other classes are
// configured on templates only.
#include "scene/bind_movers.h"

#include "platform/engine/transform.h"
#include "platform/script/class.h"
#include "scene/a_star.h"
#include "scene/billboard.h"
#include "scene/movers.h"
#include "scene/way_path.h"

namespace scene {

void RegisterSceneMoverBindings() {
    // The key is granted once per global registry, so a second call returns here before any class
    // is registered again.
    if (!script::Registry::Global().FirstTime("scene.movers")) return;
    // These four calls cover the template side; the script classes below are registered
    // separately.
    RegisterMoverClasses();
    RegisterBillboardClasses();
    RegisterWayPathClasses();
    RegisterPathDemoClasses();

    // Both fields are also registered for templates in RegisterMoverClasses, so a field that
    // scripts and templates share has to be added in both places.
    script::Class<SelectAnimal, engine::GameBehaviour>("SelectAnimal")
        .Method("StartSmallAction", &SelectAnimal::StartSmallAction)
        .Method("StartBigAction", &SelectAnimal::StartBigAction)
        .Method("Reset", &SelectAnimal::Reset)
        .Field("delyTime", &SelectAnimal::delyTime)
        .Field("scale", &SelectAnimal::scale);
    script::Class<Billboard3DUI, engine::GameBehaviour>("Billboard3DUI")
        .Method("Tween", &Billboard3DUI::Tween)
        .Method("TweenY", &Billboard3DUI::TweenY);
    // Bound after Billboard3DUI, which it names as its base. The result is kept in a variable
    // because the property below is added through info(), outside the chained calls.
    auto follow = script::Class<Billboard3DUIFollow, Billboard3DUI>("Billboard3DUIFollow")
                      .Method("SetRoot", &Billboard3DUIFollow::SetRoot);
    // Write-only: scripts set the root, never read it.
    follow.info().AddProperty("TransRoot", false, false).set =
        script::detail::MakeMethod<Billboard3DUIFollow>(&Billboard3DUIFollow::set_TransRoot);
}

}  // namespace scene
