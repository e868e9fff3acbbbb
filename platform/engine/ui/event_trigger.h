#pragma once
// A component that hands every UI event its object gets to the callback
// lists of its entries: each entry names an event type and holds a list.
// Entries are shared: subclasses of Entry (script-side bookkeeping) can sit
// in the list, and an entry removed while its event is being delivered
// finishes that delivery.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ui/pointer_events.h"

namespace engine::UI {

enum class EventTriggerType : int {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};
inline constexpr int kEventTriggerTypeCount = 17;

class EventTrigger : public GameBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
public:
    // Listeners take the event's record (a PointerEventData for pointer
    // events, AxisEventData for move, BaseEventData otherwise).
    class TriggerEvent {
    public:
        int AddListener(std::function<void(BaseEventData&)> fn) { return event_.Add(std::move(fn)); }
        bool RemoveListener(int id) { return event_.Remove(id); }
        void RemoveAllListeners() { event_.Clear(); }
        size_t listenerCount() const { return event_.size(); }
        void Invoke(BaseEventData& e) const { event_.Invoke(e); }

    private:
        Event<BaseEventData&> event_;
    };
    struct Entry {
        virtual ~Entry() = default;
        EventTriggerType eventID = EventTriggerType::PointerClick;
        TriggerEvent callback;
    };

    std::vector<std::shared_ptr<Entry>>& triggers() { return triggers_; }
    // Calls the lists of every entry of `id`, in list order.
    void Raise(EventTriggerType id, BaseEventData& e);

    void OnPointerEnter(PointerEventData& e) override { Raise(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Raise(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Raise(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Raise(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Raise(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Raise(EventTriggerType::InitializePotentialDrag, e); }
    void OnBeginDrag(PointerEventData& e) override { Raise(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Raise(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Raise(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Raise(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Raise(EventTriggerType::Scroll, e); }
    void OnUpdateSelected(BaseEventData& e) override { Raise(EventTriggerType::UpdateSelected, e); }
    void OnSelect(BaseEventData& e) override { Raise(EventTriggerType::Select, e); }
    void OnDeselect(BaseEventData& e) override { Raise(EventTriggerType::Deselect, e); }
    void OnMove(AxisEventData& e) override { Raise(EventTriggerType::Move, e); }
    void OnSubmit(BaseEventData& e) override { Raise(EventTriggerType::Submit, e); }
    void OnCancel(BaseEventData& e) override { Raise(EventTriggerType::Cancel, e); }

private:
    std::vector<std::shared_ptr<Entry>> triggers_;
};

}  // namespace engine::UI
