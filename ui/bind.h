#pragma once
// Script bindings of the ui folder: the recycling scroller, its data source
// and cells, and the engine UI pieces they need (RectTransform, ScrollRect,
// Scrollbar, LayoutElement, layout groups, pointer events). Idempotent; the
// host calls it once at start-up.
void RegisterUiBindings();
// The panel event binder (LuaBehaviour, DragState, PanelManager).
void RegisterLuaBehaviourBindings();
