#pragma once
// The four menu events and the front end's own queue they travel on. Elements and dialogs
// post; a screen drains the queue in its Update and acts on the events whose source is one
// of its own fields. Nothing else is ever on this queue, so draining it cannot swallow an
// event meant for another part of the program.
#include "platform/object.h"

#include <vector>

extern int MENU_EVENT_ACTION;
extern int MENU_EVENT_FOCUS;
extern int MENU_EVENT_DIALOG_RESULT;
extern int MENU_EVENT_SUBMIT;

// Gives the four ids their values from the front end's user-event numbering, in the order
// above; later calls keep them.
void AllocateMenuEvents();

struct TMenuEvent {
    int Id = 0;
    Ref<TObject> Source;
    int Data = 0;
};

void PostMenuEvent(int id, Ref<TObject> source, int data = 0);
// Every queued event, oldest first; the queue is empty afterwards.
std::vector<TMenuEvent> DrainMenuEvents();
