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
// The rich text (EmojiText.EmojiText) and its link areas (EmojiText.DummyImage), for templates.
void RegisterEmojiTextBindings();
