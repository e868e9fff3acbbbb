/*
 * Describes the UI, event, input, camera, material, physics, random and resource types to the
 * script binding layer, so that scripts can use them by name. RegisterUICoreBindings is the single
 * entry: it runs once per process, registers the engine classes first and then calls the four Bind
 * functions. Each of these only fills the global registry; the Lua tables are made later, by
 * Runtime::BindClasses or when a class is first pushed. Member pointers are used where the native
 * signature fits as it is, and small lambdas where an overload, a default argument or a type has
 * to be adapted.
 */
#include "platform/script/ui_core_bindings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/material.h"
#include "platform/engine/random.h"
#include "platform/engine/renderer.h"
#include "platform/engine/rigidbody.h"
#include "platform/engine/resources_api.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/toggle.h"
#include "platform/engine/ui/ui_core_classes.h"
#include "platform/script/class.h"

namespace script {

using namespace engine;
using namespace engine::UI;

namespace {

// Graphic is registered ahead of Text, Image and RawImage, which name it as their base and so do
// not repeat color, material or raycastTarget. Keep a base above the classes that derive from it.
void BindWidgets() {
    // canvas is given a getter only, so no way to assign it is registered.
    Class<Graphic, GameBehaviour>("Graphic")
        .Property("color", &Graphic::color, &Graphic::set_color)
        .Property("raycastTarget", &Graphic::raycastTarget, &Graphic::set_raycastTarget)
        .Property("material", &Graphic::material, &Graphic::set_material)
        .Property("canvas", &Graphic::canvas)
        .Method("SetVerticesDirty", [](Graphic& g) { g.SetVerticesDirty(); })
        .Method("SetMaterialDirty", [](Graphic& g) { g.SetMaterialDirty(); });
    // Scripts name the anchor and the native constant supplies the number, so renumbering the C++
    // enum does not break them.
    Enum<TextAnchor>("TextAnchor")
        .Value("UpperLeft", TextAnchor::UpperLeft)
        .Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight)
        .Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter)
        .Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft)
        .Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);
    // The preferred sizes are registered without setters; the settable members are the text, its
    // alignment, its font size and the rich text switch.
    Class<Text, Graphic>("Text")
        .Property("text", &Text::text, &Text::set_text)
        .Property("alignment", &Text::alignment, &Text::set_alignment)
        .Property("fontSize", &Text::fontSize, &Text::set_fontSize)
        .Property("supportRichText", &Text::supportRichText, &Text::set_supportRichText)
        .Property("preferredWidth", &Text::preferredWidth)
        .Property("preferredHeight", &Text::preferredHeight);
    // Two overloads share the name Create and differ in argument count. The shorter one leaves the
    // pivot to the native side, because a bound function does not carry C++ default arguments to
    // scripts.
    Class<Sprite, Asset>("Sprite")
        .StaticMethod("Create", [](Texture2D* t, Rect r) { return Sprite::Create(t, r); })
        .StaticMethod("Create", [](Texture2D* t, Rect r, Vector2 pivot) { return Sprite::Create(t, r, pivot); })
        .Property("texture", &Sprite::texture)
        .Property("rect", &Sprite::rect)
        .Property("pivot", &Sprite::pivot);
    Class<Image, Graphic>("Image")
        .Property("sprite", &Image::sprite, &Image::set_sprite)
        .Property("overrideSprite", &Image::overrideSprite, &Image::set_overrideSprite)
        .Property("fillAmount", &Image::fillAmount, &Image::set_fillAmount)
        .Property("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect)
        .Method("SetNativeSize", &Image::SetNativeSize);
    // Takes a texture directly where Image takes a Sprite. SetNativeSize is listed here as well as
    // on Image because the Graphic registration does not have it.
    Class<RawImage, Graphic>("RawImage")
        .Property("texture", &RawImage::texture, &RawImage::set_texture)
        .Property("uvRect", &RawImage::uvRect, &RawImage::set_uvRect)
        .Method("SetNativeSize", &RawImage::SetNativeSize);

    // onClick:AddListener(fn) returns an id for RemoveListener(id).
    Class<Button::ButtonClickedEvent>("ButtonClickedEvent")
        .Method("AddListener", [](Button::ButtonClickedEvent& e, std::function<void()> fn) { return e.AddListener(std::move(fn)); })
        .Method("RemoveListener", &Button::ButtonClickedEvent::RemoveListener)
        .Method("RemoveAllListeners", &Button::ButtonClickedEvent::RemoveAllListeners)
        .Method("Invoke", &Button::ButtonClickedEvent::Invoke);
    // The getter names a reference as its return type on purpose: a lambda without it would return
    // a copy of the event, and a listener added to that copy would never reach the button. The
    // const_cast is needed because the getter receives a const Button while the event must stay
    // changeable.
    Class<Button, GameBehaviour>("Button")
        .Property("onClick", [](const Button& b) -> Button::ButtonClickedEvent& { return const_cast<Button&>(b).onClick(); })
        .Property("interactable", &Button::interactable, &Button::set_interactable);
    // onValueChanged is registered through Event with a member pointer, unlike Button's onClick,
    // which is an object with its own AddListener and RemoveListener methods.
    Class<Toggle, GameBehaviour>("Toggle")
        .Property("isOn", &Toggle::isOn, &Toggle::set_isOn)
        .Property("interactable", &Toggle::interactable, &Toggle::set_interactable)
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
        .Event("onValueChanged", &Toggle::onValueChanged);
    // Reading onValidateInput gives only true or false, telling whether a validator is set. A
    // script that wants to put an earlier validator back must therefore keep the function itself.
    Class<InputField, GameBehaviour>("InputField")
        .Property("text", &InputField::text, &InputField::set_text)
        .Property("characterLimit", &InputField::characterLimit, &InputField::set_characterLimit)
        .Property("interactable", &InputField::interactable, &InputField::set_interactable)
        .Property("isFocused", &InputField::isFocused)
        .Property("textComponent", &InputField::textComponent, &InputField::set_textComponent)
        // fn(text, index, unit) -> unit, 0 refuses; nil removes the validator.
        .Property("onValidateInput", [](const InputField& f) { return static_cast<bool>(f.onValidateInput); },
                  [](InputField& f, std::function<int(std::string, int, int)> fn) {
                      // A nil from the script arrives as an empty std::function, because
                      // MakeDelegate returns one for a null ScriptFunction. It is caught here so
                      // that the wrapper below never holds something it cannot call.
                      if (!fn) {
                          f.onValidateInput = nullptr;
                          return;
                      }
                      // The wrapper owns a copy of fn, which keeps the script function referenced
                      // for as long as the validator is set. It also bridges the types: the UTF-16
                      // unit goes to the script as a plain number, so 'a' arrives as 97.
                      f.onValidateInput = [fn](const std::string& text, int index, char16_t c) -> char16_t {
                          // A script error in the validator leaves here as a ScriptException and
                          // passes through the input field's own code.
                          int got = fn(text, index, static_cast<int>(c));
                          // Checked before the cast because char16_t would wrap: 70000 would turn
                          // into 4464, a different character. Out-of-range results become 0, which
                          // refuses the input, while 65 returned for 97 enters 'A' in place of
                          // 'a'.
                          return got < 0 || got > 0xFFFF ? char16_t{0} : static_cast<char16_t>(got);
                      };
                  })
        .Method("SetTextWithoutNotify", &InputField::SetTextWithoutNotify)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField)
        .Event("onValueChanged", &InputField::onValueChanged)
        .Event("onEndEdit", &InputField::onEndEdit);
}

// RaycastResult and BaseEventData come before PointerEventData, which holds the first in two
// fields and derives from the second; EventSystem comes last, as its RaycastAll uses both.
void BindEvents() {
    Enum<RenderMode>("RenderMode")
        .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
        .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
        .Value("WorldSpace", RenderMode::WorldSpace);
    // worldCamera deals in Camera, which BindScenePieces registers later in the same run.
    // isRootCanvas has a getter only.
    Class<Canvas, Behaviour>("Canvas")
        .Property("renderMode", &Canvas::renderMode, &Canvas::set_renderMode)
        .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::set_sortingOrder)
        .Property("overrideSorting", &Canvas::overrideSorting, &Canvas::set_overrideSorting)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::set_scaleFactor)
        .Property("worldCamera", &Canvas::worldCamera, &Canvas::set_worldCamera)
        .Property("isRootCanvas", &Canvas::isRootCanvas);
    Class<GraphicRaycaster, Behaviour>("GraphicRaycaster").Property("canvas", &GraphicRaycaster::canvas);

    // Registered with getters only, as a hit is something scripts read. gameObject is handed over
    // as the pointer its handle gives at the moment of reading, not one saved at the time of the
    // raycast.
    Class<RaycastResult>("RaycastResult")
        .Property("gameObject", [](const RaycastResult& r) { return r.gameObject.get(); })
        .Property("sortingOrder", [](const RaycastResult& r) { return r.sortingOrder; })
        .Property("depth", [](const RaycastResult& r) { return r.depth; })
        .Property("index", [](const RaycastResult& r) { return r.index; })
        .Property("screenPosition", [](const RaycastResult& r) { return r.screenPosition; })
        .Property("isValid", &RaycastResult::isValid);
    // No setter is registered for `used`; scripts go through Use instead.
    Class<BaseEventData>("BaseEventData")
        .Property("used", [](const BaseEventData& e) { return e.used; })
        .Method("Use", &BaseEventData::Use);
    // Scripts can build one themselves, for example to pass to EventSystem.RaycastAll. The second
    // constructor accepts an event system and ignores it, so the new event is not tied to any.
    // Both return a shared_ptr, which leaves no raw object for someone to delete. The button is
    // given as an integer, so scripts compare it with a number.
    Class<PointerEventData, BaseEventData>("PointerEventData")
        .Constructor([]() { return std::make_shared<PointerEventData>(); })
        .Constructor([](EventSystem*) { return std::make_shared<PointerEventData>(); })
        .Field("pointerId", &PointerEventData::pointerId)
        .Field("position", &PointerEventData::position)
        .Field("pressPosition", &PointerEventData::pressPosition)
        .Field("delta", &PointerEventData::delta)
        .Field("scrollDelta", &PointerEventData::scrollDelta)
        .Field("clickCount", &PointerEventData::clickCount)
        .Field("clickTime", &PointerEventData::clickTime)
        .Field("dragging", &PointerEventData::dragging)
        .Field("eligibleForClick", &PointerEventData::eligibleForClick)
        .Field("pointerEnter", &PointerEventData::pointerEnter)
        .Field("pointerPress", &PointerEventData::pointerPress)
        .Field("rawPointerPress", &PointerEventData::rawPointerPress)
        .Field("pointerDrag", &PointerEventData::pointerDrag)
        .Field("pointerCurrentRaycast", &PointerEventData::pointerCurrentRaycast)
        .Field("pointerPressRaycast", &PointerEventData::pointerPressRaycast)
        .Property("button", [](const PointerEventData& e) { return static_cast<int>(e.button); })
        .Method("IsPointerMoving", &PointerEventData::IsPointerMoving)
        .Method("IsScrolling", &PointerEventData::IsScrolling);

    // IsPointerOverGameObject is bound twice: without an argument the native side picks the
    // pointer, with one the script names the pointer id. currentSelectedGameObject has no setter;
    // the selection is changed through SetSelectedGameObject.
    Class<EventSystem, Behaviour>("EventSystem")
        .StaticProperty("current", &EventSystem::current)
        .Property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
        .Property("pixelDragThreshold", &EventSystem::pixelDragThreshold, &EventSystem::set_pixelDragThreshold)
        .Method("SetSelectedGameObject", [](EventSystem& es, GameObject* go) { es.SetSelectedGameObject(go); })
        .Method("IsPointerOverGameObject", [](const EventSystem& es) { return es.IsPointerOverGameObject(); })
        .Method("IsPointerOverGameObject", [](const EventSystem& es, int id) { return es.IsPointerOverGameObject(id); })
        .Method("RaycastAll", [](const EventSystem& es, const PointerEventData& e) {
            // The native call fills a vector passed by reference, which scripts have no equivalent
            // for, so the hits are returned instead. The vector is new on every call, so hits of
            // an earlier raycast cannot show up in it.
            std::vector<RaycastResult> hits;
            es.RaycastAll(e, hits);
            return hits;
        });
}

void BindInput() {
    // phase is turned into an integer because no enum for it is registered here; scripts compare
    // it with numbers.
    Class<Touch>("Touch")
        .Field("fingerId", &Touch::fingerId)
        .Field("position", &Touch::position)
        .Field("deltaPosition", &Touch::deltaPosition)
        .Field("pressure", &Touch::pressure)
        .Field("maximumPossiblePressure", &Touch::maximumPossiblePressure)
        .Property("phase", [](const Touch& t) { return static_cast<int>(t.phase); });
    Enum<KeyCode> keys("KeyCode");
    // Relies on the letter codes being consecutive and equal to the lowercase ASCII codes. For
    // example 99, which is 'c', gives 99 - 97 + 65 = 67, so the name is "C". Changing the
    // numbering of KeyCode would break the names. The loop adds letters only.
    for (int k = static_cast<int>(KeyCode::A); k <= static_cast<int>(KeyCode::Z); ++k)
        keys.Value(std::string(1, static_cast<char>(k - 'a' + 'A')), static_cast<KeyCode>(k));
    // An empty type that gives Class<T> something to register under. No object of it is made,
    // since the registrations on it are all static.
    struct InputTag {};
    // Most entries are properties read without parentheses, such as Input.mousePosition, while
    // those that need an argument are methods.
    Class<InputTag>("Input")
        .StaticProperty("mousePosition", &Input::mousePosition)
        .StaticProperty("touchCount", &Input::touchCount)
        .StaticProperty("inputString", []() { return Input::inputString(); })
        .StaticProperty("mouseScrollDelta", &Input::mouseScrollDelta)
        .StaticMethod("GetMouseButton", &Input::GetMouseButton)
        .StaticMethod("GetMouseButtonDown", &Input::GetMouseButtonDown)
        .StaticMethod("GetMouseButtonUp", &Input::GetMouseButtonUp)
        .StaticMethod("GetKeyDown", &Input::GetKeyDown)
        .StaticMethod("GetTouch", &Input::GetTouch);
    // Host scripts drive the UI with these: TestInput.PointerDown(-1, Vector2(x, y)).
    struct TestInputTag {};
    // PointerDown exists with and without a pressure; the short form leaves the value to
    // InputInjector. The calls go to InputInjector, so a script can play pointer, scroll, key and
    // text input without a device.
    Class<TestInputTag>("TestInput")
        .StaticMethod("PointerDown", [](int id, Vector2 p) { InputInjector::PointerDown(id, p); })
        .StaticMethod("PointerDown", [](int id, Vector2 p, float pressure) { InputInjector::PointerDown(id, p, pressure); })
        .StaticMethod("PointerMove", [](int id, Vector2 p) { InputInjector::PointerMove(id, p); })
        .StaticMethod("PointerUp", [](int id, Vector2 p) { InputInjector::PointerUp(id, p); })
        .StaticMethod("Scroll", [](Vector2 d) { InputInjector::Scroll(d); })
        .StaticMethod("KeyDown", &InputInjector::KeyDown)
        .StaticMethod("KeyUp", &InputInjector::KeyUp)
        .StaticMethod("TypeText", [](std::string text) { InputInjector::TypeText(std::move(text)); });
}

// Within this function, each enum is registered just ahead of the class that uses it:
// RigidbodyConstraints before Rigidbody, ResourceType before Resources.
void BindScenePieces() {
    // The six conversion methods cover both directions between each pair of world, screen and
    // viewport space.
    Class<Camera, Behaviour>("Camera")
        .StaticProperty("main", &Camera::main)
        .Property("orthographic", &Camera::orthographic, &Camera::set_orthographic)
        .Property("orthographicSize", &Camera::orthographicSize, &Camera::set_orthographicSize)
        .Property("fieldOfView", &Camera::fieldOfView, &Camera::set_fieldOfView)
        .Property("depth", &Camera::depth, &Camera::set_depth)
        .Property("targetTexture", &Camera::targetTexture, &Camera::set_targetTexture)
        .Method("Render", &Camera::Render)
        .Property("pixelWidth", &Camera::pixelWidth)
        .Property("pixelHeight", &Camera::pixelHeight)
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
        .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
        .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
        .Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint)
        .Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint);
    Class<Shader, Object>("Shader").StaticMethod("Find", [](std::string_view name) { return Shader::Find(name); });
    // Both forms of New take one argument, so the choice between them rests on its type: a Shader,
    // or an existing Material. The value accessors are lambdas with one fixed signature each,
    // taking the property by name.
    Class<Material, Object>("Material")
        .StaticMethod("New", [](Shader* s) { return Material::Create(s); })
        .StaticMethod("New", [](const Material& m) { return Material::Create(m); })
        .Property("shader", &Material::shader, &Material::set_shader)
        .Property("color", &Material::color, &Material::set_color)
        .Method("SetFloat", [](Material& m, std::string_view n, float v) { m.SetFloat(n, v); })
        .Method("GetFloat", [](const Material& m, std::string_view n) { return m.GetFloat(n); })
        .Method("SetVector", [](Material& m, std::string_view n, Vector4 v) { m.SetVector(n, v); })
        .Method("GetVector", [](const Material& m, std::string_view n) { return m.GetVector(n); })
        .Method("SetColor", [](Material& m, std::string_view n, Color c) { m.SetColor(n, c); })
        .Method("GetColor", [](const Material& m, std::string_view n) { return m.GetColor(n); })
        .Method("HasProperty", [](const Material& m, std::string_view n) { return m.HasProperty(n); });
    Class<Renderer, Behaviour>("Renderer")
        .Property("material", &Renderer::material, &Renderer::set_material)
        .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::set_sharedMaterial)
        .Property("sortingOrder", &Renderer::sortingOrder, &Renderer::set_sortingOrder);
    // FreezePosition, FreezeRotation and FreezeAll are names of their own, so scripts need not
    // combine the single-axis values for the common cases.
    Enum<RigidbodyConstraints>("RigidbodyConstraints")
        .Value("None", RigidbodyConstraints::None)
        .Value("FreezePositionX", RigidbodyConstraints::FreezePositionX)
        .Value("FreezePositionY", RigidbodyConstraints::FreezePositionY)
        .Value("FreezePositionZ", RigidbodyConstraints::FreezePositionZ)
        .Value("FreezeRotationX", RigidbodyConstraints::FreezeRotationX)
        .Value("FreezeRotationY", RigidbodyConstraints::FreezeRotationY)
        .Value("FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ)
        .Value("FreezePosition", RigidbodyConstraints::FreezePosition)
        .Value("FreezeRotation", RigidbodyConstraints::FreezeRotation)
        .Value("FreezeAll", RigidbodyConstraints::FreezeAll);
    Class<Rigidbody, Component>("Rigidbody")
        .Property("constraints", &Rigidbody::constraints, &Rigidbody::set_constraints)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::set_isKinematic)
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::set_useGravity);
    struct RandomTag {};
    // Because of the float range, Range(1, 3) can give a fraction such as 1.7; a script that needs
    // a whole number has to round the result itself.
    Class<RandomTag>("Random")
        .StaticMethod("InitState", &Random::InitState)
        .StaticProperty("value", &Random::value)
        .StaticProperty("rotation", &Random::rotation)
        // Lua numbers do not tell ints from floats: the float range serves both.
        .StaticMethod("Range", [](float a, float b) { return Random::Range(a, b); });
    Enum<ResourceType>("ResourceType")
        .Value("Any", ResourceType::Any)
        .Value("Sprite", ResourceType::Sprite)
        .Value("Texture", ResourceType::Texture)
        .Value("Text", ResourceType::Text);
    struct ResourcesTag {};
    // Without a type, the choice of what to load is left to the native Load. A script passes a
    // ResourceType when it wants a particular kind, such as ResourceType.Sprite.
    Class<ResourcesTag>("Resources")
        .StaticMethod("Load", [](std::string_view path) { return Resources::Load(path); })
        .StaticMethod("Load", [](std::string_view path, ResourceType t) { return Resources::Load(path, t); });
}

}  // namespace

void RegisterUICoreBindings() {
    // The registry is global and shared by all runtimes, so a second call, for instance while
    // setting up another Runtime, returns here and does not add the overloads and enum values
    // twice.
    if (!Registry::Global().FirstTime("engine.uicore")) return;
    // Comes first because the classes below name engine types such as GameBehaviour, Behaviour,
    // Component and Object as their bases.
    RegisterEngineBindings();
    RegisterUICoreClasses();  // engine names first, as templates know them
    BindWidgets();
    BindEvents();
    BindInput();
    BindScenePieces();
}

}  // namespace script
