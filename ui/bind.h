#pragma once
// Script bindings of the ui folder: the recycling scroller, its data source
// and cells, and the engine UI pieces they need (RectTransform, ScrollRect,
// Scrollbar, LayoutElement, layout groups, pointer events). Idempotent; the
// host calls it once at start-up.
void RegisterUiBindings();
void RegisterTextEffectsBindings();
// The tutorial mask (GuideEventFilter) and the hole filter (RaycasterFilerGuide).
void RegisterGuideEventFilterBindings();
// CustomInputField and InputLimit, for templates only.
void RegisterCustomInputFieldBindings();
// UIEventTrigger, DragAgent, FrameWorkUI.OnLongButton (and InputEventTrigger
// for templates). Idempotent; called by RegisterUiBindings.
void RegisterEventForwarderBindings();
// The panel event binder (LuaBehaviour, DragState, PanelManager).
void RegisterLuaBehaviourBindings();
// The visual aids, localised labels and line chart (templates), the grey
// calls, the localisation broadcast and the screen facts. Idempotent; called
// by RegisterUiBindings.
void RegisterScreensBBindings();
// FoldableMenu, PageView, Kiv.FixGridRectBase, UITurnPage and the screen
// adapters: PageView and the canvas's WorldToCanvas for scripts, every one
// of them for templates (RegisterScreensAClasses, without the scripts).
void RegisterScreensABindings();
void RegisterScreensAClasses();
// The rich text (EmojiText.EmojiText) and its link areas (EmojiText.DummyImage), for templates.
void RegisterEmojiTextBindings();
