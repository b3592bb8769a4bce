/*
  ==============================================================================

   This file is part of the JUCE library.

   The accessibility bridge's objects: what a reader may ask of the application
   and of each handler (Accessible, Application, Action, Value, Text and
   Component), and the tables that put them on the bus. Included by
   juce_linux_Accessibility.cpp, after the bridge.

  ==============================================================================
*/

struct AtspiObjects
{

    // Turns an object path from the bus into a handler. The path has to begin with the object
    // prefix and a slash and end in a decimal id; the prefix followed by "/12" asks
    // atspi::handlerFor for id 12. Other shapes give null, which findIf reports as an object that
    // does not exist.
    static AccessibilityHandler* handlerAt (const char* path)
    {
        const auto text = String (path);

        if (! text.startsWith (String (atspi::objectPrefix) + "/"))
            return nullptr;

        const auto idText = text.fromLastOccurrenceOf ("/", false, false);

        // getLargeIntValue reads text without digits as 0, so a path ending in a word would
        // otherwise be looked up as id 0. The test also stops a path that ends in a slash, where
        // the id text is empty.
        if (idText.isEmpty() || ! idText.containsOnly ("0123456789"))
            return nullptr;

        return atspi::handlerFor ((uint32) idText.getLargeIntValue());
    }

    // The find callback that serve() gives to sd-bus for the handler tables. The predicate is a
    // template argument because sd-bus takes a plain function pointer, and its one user pointer is
    // the bridge. The lookup runs for each request, so no handler pointer is kept between calls.
    template <bool (*has) (const AccessibilityHandler&)>
    static int findIf (sd_bus*, const char* path, const char*, void*, void** found, sd_bus_error*)
    {
        // Both tests matter: a live handler that lacks the feature must look as if it did not have
        // this interface, while it still answers on the others.
        if (auto* h = handlerAt (path); h != nullptr && has (*h))
        {
            *found = h;
            // A positive result tells sd-bus to go on, and it passes the pointer stored in found
            // to the table's functions as their user pointer. That is how a handler reaches
            // handlerOf.
            return 1;
        }

        // Zero means "not here" and is not an error, so sd-bus answers the client with its own
        // unknown-object or unknown-interface reply.
        return 0;
    }

    static bool any (const AccessibilityHandler&)  { return true; }
    static bool hasActions (const AccessibilityHandler& h)  { return ! atspi::actionsOf (h).empty(); }

    //==============================================================================
    // Replies.
    static AtspiBridge& bridgeOf (void* self)  { return *static_cast<AtspiBridge*> (self); }
    // The cast is unchecked, so a function must sit in a table whose user pointer has the matching
    // type. The functions that call handlerOf belong in the fallback tables, where findIf supplies
    // the pointer; those that call bridgeOf belong in the object tables, which serve() registers
    // with the bridge itself.
    static AccessibilityHandler& handlerOf (void* found)  { return *static_cast<AccessibilityHandler*> (found); }

    // Sends a state set as an array of two 32-bit words, low word first. Bit 3 therefore travels
    // as 8 in the first word, and bit 33 as 2 in the second.
    static int replyWithState (sd_bus_message* call, uint64 bits)
    {
        return reply (call, [bits] (sd_bus_message* m)
        {
            // For an array, sd_bus_message_append takes the element count before the elements,
            // hence the 2. The casts matter because "u" reads a 32-bit argument from the variable
            // argument list.
            return sd_bus_message_append (m, "au", 2, (uint32) (bits & 0xffffffff), (uint32) (bits >> 32));
        });
    }

    // Answers with an array of strings built element by element, since the number of names is
    // known only at run time. The list is captured by reference, so it has to live until the reply
    // has been built.
    static int replyWithInterfaces (sd_bus_message* call, const StringArray& names)
    {
        return reply (call, [&] (sd_bus_message* m)
        {
            auto result = sd_bus_message_open_container (m, 'a', "s");

            // After a failed append the remaining names are skipped and the container is left
            // open; the negative result goes back to reply in place of a half-built array.
            for (auto& name : names)
                if (result >= 0)
                    result = sd_bus_message_append (m, "s", name.toRawUTF8());

            return result >= 0 ? sd_bus_message_close_container (m) : result;
        });
    }

    // For property getters: there sd-bus hands over the reply under construction and the getter
    // just appends to it. Method functions get the incoming call instead and must send a reply
    // themselves. The string is copied into the message, so a temporary will do as the argument.
    static int appendString (sd_bus_message* m, const String& s)  { return sd_bus_message_append (m, "s", s.toRawUTF8()); }

    //==============================================================================
    // Nothing is sent ahead to a reader's cache: it asks for what it needs when it needs it.
    static int emptyCache (sd_bus_message* call, void*, sd_bus_error*)
    {
        // The 0 is the element count of the outer array, so no further arguments follow. The
        // signature is the one GetItems declares in cacheTable; the two have to change together.
        return sd_bus_reply_method_return (call, "a((so)(so)(so)iiassusau)", 0);
    }

    //==============================================================================
    // The application.
    static int rootName (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return appendString (m, applicationName());
    }

    static int emptyString (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return appendString (m, {});
    }

    // The root's parent lies outside this application, so the bridge supplies the reference to the
    // desktop in place of one of its own objects.
    static int rootParent (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* self, sd_bus_error*)
    {
        return bridgeOf (self).appendDesktop (m);
    }

    // Counts the same windows() list that rootChildAtIndex and rootChildren use, so a client can
    // walk from 0 to the count less one as long as no window opens or closes in between.
    static int rootChildCount (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return sd_bus_message_append (m, "i", (int32) windows().size());
    }

    static int locale (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return appendString (m, SystemStats::getUserLanguage());
    }

    static int rootChildAtIndex (sd_bus_message* call, void* self, sd_bus_error*)
    {
        int32 index = 0;
        // sd-bus compares the call's signature with the one in the table before it gets here, so
        // an integer is there to be read and the result is not looked at.
        sd_bus_message_read (call, "i", &index);
        const auto list = windows();
        // With two windows, 0 and 1 give a window, while -1 and 2 give null. Null becomes the null
        // reference below, so an index out of range is answered and not treated as an error.
        auto* child = isPositiveAndBelow (index, list.size()) ? list[(size_t) index] : nullptr;

        return reply (call, [&] (sd_bus_message* m)
        {
            // The null reference still carries this connection's unique name: a "(so)" needs a bus
            // name and an object path, and atspi::nullPath is what marks it as no object.
            return child != nullptr ? bridgeOf (self).appendReference (m, child)
                                    : sd_bus_message_append (m, "(so)", bridgeOf (self).uniqueName(), atspi::nullPath);
        });
    }

    static int rootChildren (sd_bus_message* call, void* self, sd_bus_error*)
    {
        return bridgeOf (self).replyWithReferences (call, windows());
    }

    // Shared by the application and the notification object. Neither has a position to give among
    // its siblings, and -1 says so.
    static int rootIndexInParent (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "i", -1);
    }

    // An empty array, given by its count of 0. The function ignores its user pointer, which is why
    // the root, announcer and handler tables can all use it.
    static int noRelations (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "a(ua(so))", 0);
    }

    static int rootRole (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "u", (uint32) atspi::roleApplication);
    }

    static int rootRoleName (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "s", "application");
    }

    // No bits set, so the client receives two zero words and not an empty array.
    static int rootState (sd_bus_message* call, void*, sd_bus_error*)
    {
        return replyWithState (call, 0);
    }

    // One dictionary entry, as the 1 says, followed by its key and value. The user pointer is not
    // touched, so handlers answer with the same attributes as the application.
    static int toolkitAttributes (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "a{ss}", 1, "toolkit", "JUCE");
    }

    // A null handler asks the bridge for the application's own reference. This version serves the
    // root and announcer tables, where the user pointer is the bridge; applicationReference does
    // the same for handlers.
    static int rootApplicationReference (sd_bus_message* call, void* self, sd_bus_error*)
    {
        return reply (call, [self] (sd_bus_message* m) { return bridgeOf (self).appendReference (m, nullptr); });
    }

    // The names have to match the tables that serve() registers at the root path, because a client
    // calls the interfaces it finds listed here.
    static int rootInterfaces (sd_bus_message* call, void*, sd_bus_error*)
    {
        return replyWithInterfaces (call, { atspi::accessibleInterface, atspi::applicationInterface });
    }

    // The notification object: no child, not among the application's children, showing.
    static int announcementName (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* self, sd_bus_error*)
    {
        // Read from the bridge at the moment of asking, so a client that asks late hears the
        // bridge's current announcement and not necessarily the one it was told about.
        return appendString (m, bridgeOf (self).announcement);
    }

    // The notification object names the application as its parent, although rootChildren does not
    // list it among the children.
    static int announcerParent (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* self, sd_bus_error*)
    {
        return bridgeOf (self).appendReference (m, nullptr);
    }

    static int noChildCount (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return sd_bus_message_append (m, "i", 0);
    }

    // The index is not read, since with a child count of 0 there is no index that could give a
    // child.
    static int noChildAtIndex (sd_bus_message* call, void* self, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "(so)", bridgeOf (self).uniqueName(), atspi::nullPath);
    }

    static int noChildren (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "a(so)", 0);
    }

    static int announcerRole (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "u", (uint32) atspi::roleNotification);
    }

    static int announcerRoleName (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "s", "notification");
    }

    static int announcerState (sd_bus_message* call, void*, sd_bus_error*)
    {
        // The 1 is widened before the shift so that a bit number of 32 or more would still land in
        // the upper word. Shifts bind tighter than the bitwise or, so no more brackets are needed.
        return replyWithState (call, (uint64) 1 << atspi::stateShowing | (uint64) 1 << atspi::stateVisible);
    }

    static int announcerInterfaces (sd_bus_message* call, void*, sd_bus_error*)
    {
        return replyWithInterfaces (call, { atspi::accessibleInterface });
    }

    static int toolkitName (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return appendString (m, "JUCE");
    }

    static int toolkitVersion (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        // SystemStats gives the version with a prefix, as in "JUCE vX.Y.Z". What follows the first
        // "v" is sent, here "X.Y.Z", since toolkitName already gives the name.
        return appendString (m, SystemStats::getJUCEVersion().fromFirstOccurrenceOf ("v", false, false));
    }

    static int atspiVersion (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return appendString (m, "2.1");
    }

    static int getApplicationId (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* self, sd_bus_error*)
    {
        return sd_bus_message_append (m, "i", bridgeOf (self).applicationId);
    }

    // The value is written straight into the bridge's field, where getApplicationId reads it back.
    // A failed read returns its negative code, which sd-bus passes to the client as an error.
    static int setApplicationId (sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* self, sd_bus_error*)
    {
        return sd_bus_message_read (value, "i", &bridgeOf (self).applicationId);
    }

    static int applicationLocale (sd_bus_message* call, void*, sd_bus_error*)
    {
        // The temporary String lives until the end of this statement, by which time the text has
        // been copied into the reply.
        return sd_bus_reply_method_return (call, "s", SystemStats::getUserLanguage().toRawUTF8());
    }

    //==============================================================================
    // Accessible, for handlers.
    static int name (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        return appendString (m, handlerOf (found).getTitle());
    }

    static int description (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        return appendString (m, handlerOf (found).getDescription());
    }

    static int help (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        return appendString (m, handlerOf (found).getHelp());
    }

    // Gives the component's own ID string, as set by the application with setComponentID. It is
    // unrelated to the number in the object path, which comes from the handler.
    static int accessibleId (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        return appendString (m, handlerOf (found).getComponent().getComponentID());
    }

    static int parent (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        // The user pointer is the handler here, so the bridge has to be fetched through its
        // instance accessor. The accessor used is the one that does not create a bridge, since a
        // query must not start one.
        return AtspiBridge::getInstanceWithoutCreating()->appendParentOf (m, handlerOf (found));
    }

    // The count, the single lookup and the full list all come from childrenOf, so they agree on
    // which children there are and in what order. A change to one of the three must keep to that
    // source.
    static int childCount (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        return sd_bus_message_append (m, "i", (int32) childrenOf (handlerOf (found)).size());
    }

    static int childAtIndex (sd_bus_message* call, void* found, sd_bus_error*)
    {
        int32 index = 0;
        sd_bus_message_read (call, "i", &index);
        const auto children = childrenOf (handlerOf (found));
        auto* child = isPositiveAndBelow (index, children.size()) ? children[(size_t) index] : nullptr;
        // Fetched before the reply is built, because both branches of the lambda need it: one for
        // the child's reference, the other for the unique name.
        auto* bridge = AtspiBridge::getInstanceWithoutCreating();

        return reply (call, [&] (sd_bus_message* m)
        {
            return child != nullptr ? bridge->appendReference (m, child)
                                    : sd_bus_message_append (m, "(so)", bridge->uniqueName(), atspi::nullPath);
        });
    }

    static int children (sd_bus_message* call, void* found, sd_bus_error*)
    {
        return AtspiBridge::getInstanceWithoutCreating()->replyWithReferences (call, childrenOf (handlerOf (found)));
    }

    static int indexInParent (sd_bus_message* call, void* found, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "i", indexAmongSiblings (handlerOf (found)));
    }

    static int role (sd_bus_message* call, void* found, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "u", atspi::roleOf (handlerOf (found)));
    }

    static int roleName (sd_bus_message* call, void* found, sd_bus_error*)
    {
        // The name is derived from the role number that role() sends, so the two cannot disagree.
        return sd_bus_reply_method_return (call, "s", atspi::roleNameOf (atspi::roleOf (handlerOf (found))).toRawUTF8());
    }

    // Gathers the state set from the component, the handler and its current accessible state,
    // afresh for each request. The bits are independent of one another unless a comment below says
    // otherwise, and replyWithState splits them into two words.
    static uint64 stateOf (const AccessibilityHandler& h)
    {
        uint64 bits = 0;
        // The 1 must be 64 bits wide before it is shifted: a plain int has too few bits for state
        // numbers from 32 up.
        const auto set = [&bits] (int bit) { bits |= (uint64) 1 << bit; };
        const auto& c = h.getComponent();
        const auto state = h.getCurrentState();

        // A disabled control is listed greyed, as a toolkit lists an insensitive one: neither
        // sensitive nor enabled, and not focusable, since the keyboard passes it by.
        if (c.isEnabled())          { set (atspi::stateEnabled); set (atspi::stateSensitive); }
        // Visible is the component's own flag, while showing also needs its parents to be visible
        // and its window not to be minimised. A button on a hidden page is thus visible but not
        // showing.
        if (c.isVisible())          set (atspi::stateVisible);
        if (c.isShowing())          set (atspi::stateShowing);
        if (atspi::focusable (h))   set (atspi::stateFocusable);
        // False leaves out focus held by a child, so a group does not claim to be focused along
        // with the control inside it.
        if (h.hasFocus (false))     set (atspi::stateFocused);
        if (state.isSelectable())   set (atspi::stateSelectable);
        if (state.isSelected())     set (atspi::stateSelected);
        if (state.isMultiSelectable()) set (atspi::stateMultiSelectable);
        // Expandable says the item can open; expanded and collapsed say which way it is now. They
        // are asked for separately, so an item that cannot open carries none of the three.
        if (state.isExpandable())   set (atspi::stateExpandable);
        if (state.isExpanded())     set (atspi::stateExpanded);
        if (state.isCollapsed())    set (atspi::stateCollapsed);

        // What JUCE changes without telling (a label's text, any description) is transient, so
        // a reader asks for it anew each time instead of keeping what it read once.
        if (atspi::roleOf (h) == atspi::roleLabel || h.getDescription().isNotEmpty())
            set (atspi::stateTransient);

        // Checkable is set even while the box is off, which is how a reader tells an unticked box
        // from a control that cannot be ticked.
        if (state.isCheckable())
        {
            set (atspi::stateCheckable);

            // A toggle button says "pressed"; a check box, "checked". Only one of them: a
            // reader speaks each.
            if (state.isChecked())
                set (atspi::roleOf (h) == atspi::roleToggleButton ? atspi::statePressed : atspi::stateChecked);
        }

        // Active and modal describe windows, so they are set just for a component without a
        // parent.
        if (c.getParentComponent() == nullptr)
        {
            // True counts focus held by a descendant. Without it a window would cease to be active
            // as soon as a control inside it took the focus.
            if (c.hasKeyboardFocus (true))
                set (atspi::stateActive);

            // False asks whether the window is modal at all, not whether it is the foremost modal
            // one, so a dialog that has opened another dialog keeps the state.
            if (c.isCurrentlyModal (false))
                set (atspi::stateModal);
        }

        // A text interface makes the text either editable or read-only, exactly one of the two.
        // Text that has no such interface, as hasText may report, is handled in the other branch.
        if (auto* text = h.getTextInterface())
        {
            if (! text->isReadOnly())
                set (atspi::stateEditable);
            else
                set (atspi::stateReadOnly);

            // Set for editable and read-only text alike, in keeping with stringAtOffset, which
            // treats the whole text as one line.
            set (atspi::stateSingleLine);
        }
        else if (atspi::hasText (h))
        {
            // Such text can be read through the Text interface but has no caret or selection, so
            // caretOffset answers 0 and setCaret refuses.
            set (atspi::stateReadOnly);
        }

        return bits;
    }

    static int state (sd_bus_message* call, void* found, sd_bus_error*)
    {
        return replyWithState (call, stateOf (handlerOf (found)));
    }

    static int applicationReference (sd_bus_message* call, void*, sd_bus_error*)
    {
        return reply (call, [] (sd_bus_message* m) { return AtspiBridge::getInstanceWithoutCreating()->appendReference (m, nullptr); });
    }

    // Lists what this handler supports at the moment. The conditions must stay the same as the
    // predicates serve() gives to findIf: a name listed here but refused there would lead a client
    // to an interface that does not answer, and one left out here would go unused.
    static int interfaces (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto& h = handlerOf (found);
        // These two need no test because their tables are registered with the predicate that
        // accepts any handler.
        StringArray names { atspi::accessibleInterface, atspi::componentInterface };

        if (hasActions (h))              names.add (atspi::actionInterface);
        if (atspi::hasRangedValue (h))   names.add (atspi::valueInterface);
        if (atspi::hasText (h))          names.add (atspi::textInterface);

        return replyWithInterfaces (call, names);
    }

    //==============================================================================
    // Action. An action runs after its reply has gone: it may open a modal loop.
    static int actionCount (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        return sd_bus_message_append (m, "i", (int32) atspi::actionsOf (handlerOf (found)).size());
    }

    // Reads the index argument and finds the action, or null if it is out of range. It consumes
    // the argument, so a caller may use it once per message. The list dies on return; what is
    // handed back is one of the pointers it held, so the entries themselves must outlive it.
    static const atspi::ActionName* actionAt (sd_bus_message* call, void* found)
    {
        // Starting from -1 means that an index which could not be read selects no action, where 0
        // would select the first.
        int32 index = -1;
        sd_bus_message_read (call, "i", &index);
        const auto list = atspi::actionsOf (handlerOf (found));
        return isPositiveAndBelow (index, list.size()) ? list[(size_t) index] : nullptr;
    }

    static int actionName (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto* action = actionAt (call, found);
        // An index out of range gets an empty name and not an error; actionDescription does the
        // same.
        return sd_bus_reply_method_return (call, "s", action != nullptr ? action->name : "");
    }

    static int actionDescription (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto* action = actionAt (call, found);
        return sd_bus_reply_method_return (call, "s", action != nullptr ? action->description : "");
    }

    static int actionKeyBinding (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "s", "");
    }

    static int actionList (sd_bus_message* call, void* found, sd_bus_error*)
    {
        // The array follows the order of actionsOf, so the position of an entry is the index that
        // GetName and DoAction expect.
        const auto list = atspi::actionsOf (handlerOf (found));

        return reply (call, [&] (sd_bus_message* m)
        {
            auto result = sd_bus_message_open_container (m, 'a', "(sss)");

            for (auto* action : list)
                if (result >= 0)
                    result = sd_bus_message_append (m, "(sss)", action->name, action->description, "");

            return result >= 0 ? sd_bus_message_close_container (m) : result;
        });
    }

    // What a client asks a handler to do runs after the call was answered, from the message
    // loop: a listener may open a modal loop, and the bus cannot be read again from inside
    // its own dispatch. A handler gone by then is left alone. A value, caret or focus set holds
    // the bus until it is made (the client reads back what it set); an action does not, since
    // the window it opens must be read meanwhile.
    enum class Holds { bus, nothing };

    // Queues a change for the message loop and returns at once. The change is copied into the
    // message, so it must capture plain values and not the call or the handler. With Holds::bus,
    // changeQueued and changeMade form a pair around it.
    template <typename Change>
    static void later (void* found, Change change, Holds holds = Holds::bus)
    {
        // Decided once and carried along in the lambda, so that a change which was not counted
        // when queued is not counted off when it runs.
        const auto holding = holds == Holds::bus && AtspiBridge::getInstanceWithoutCreating() != nullptr;

        // Announced before the message is posted, so the bridge knows of the change before
        // anything can report it as made.
        if (holding)
            AtspiBridge::getInstanceWithoutCreating()->changeQueued();

        // The handler's id is captured and not its pointer, since the component may be deleted
        // before the message loop gets round to this.
        MessageManager::callAsync ([handlerId = AccessibilityNativeHandle::idOf (handlerOf (found)), change, holding]
        {
            if (auto* h = atspi::handlerFor (handlerId))
                change (*h);

            // Done whether or not the handler was still there. If it were skipped for a handler
            // that has gone, the bridge would go on waiting for that change. The bridge is looked
            // up anew because it too may have gone.
            if (auto* bridge = AtspiBridge::getInstanceWithoutCreating(); bridge != nullptr && holding)
                bridge->changeMade();
        });
    }

    static int doAction (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto* action = actionAt (call, found);

        // A greyed control does nothing, as it does nothing for a click.
        const auto done = action != nullptr && handlerOf (found).getComponent().isEnabled();

        // The type is copied out of the action, so the callback depends neither on the list nor on
        // its entries. The handler's actions are fetched again when it runs.
        if (done)
            later (found, [type = action->type] (AccessibilityHandler& h) { h.getActions().invoke (type); }, Holds::nothing);

        return sd_bus_reply_method_return (call, "b", done);
    }

    //==============================================================================
    // Value.
    static int valueProperty (sd_bus*, const char*, const char*, const char* property, sd_bus_message* m, void* found, sd_bus_error*)
    {
        // Used without a null test here, which relies on findIf having accepted the handler with
        // hasRangedValue before sd-bus calls this function.
        auto* value = handlerOf (found).getValueInterface();
        const auto range = value->getRange();
        const auto p = String (property);

        if (p == "Text")
            return appendString (m, value->getCurrentValueAsString());

        // One getter serves five properties and tells them apart by name. The last case,
        // CurrentValue, is also the fallback, so a number added to valueTable without a branch
        // here would silently report the current value. Text has to leave earlier because its type
        // is a string and not a double.
        const auto number = p == "MinimumValue"     ? range.getMinimumValue()
                          : p == "MaximumValue"     ? range.getMaximumValue()
                          : p == "MinimumIncrement" ? range.getInterval()
                                                    : value->getCurrentValue();
        return sd_bus_message_append (m, "d", number);
    }

    // The checks run while the client waits, so it gets a proper error for a read-only value or a
    // disabled control. Once they pass, the change itself is handed to later.
    static int setCurrentValue (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error* error)
    {
        double newValue = 0.0;
        auto result = sd_bus_message_read (m, "d", &newValue);
        auto* value = handlerOf (found).getValueInterface();

        if (result < 0)
            return result;

        if (value->isReadOnly())
            return sd_bus_error_set_const (error, SD_BUS_ERROR_PROPERTY_READ_ONLY, "The value is read-only");

        if (! handlerOf (found).getComponent().isEnabled())
            return sd_bus_error_set_const (error, SD_BUS_ERROR_ACCESS_DENIED, "The control is unavailable");

        later (found, [newValue] (AccessibilityHandler& h)
        {
            // Fetched again because the handler may have changed between the request and this
            // moment.
            if (auto* v = h.getValueInterface())
                v->setValue (newValue);
        });
        // Success here means accepted. The value changes later, and the default hold on the bus
        // keeps a following read from overtaking it.
        return 0;
    }

    //==============================================================================
    // Text.
    static int characterCount (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        // Counts characters and not UTF-8 bytes, as the offsets in the other text functions do:
        // "é" is one character though it takes two bytes in the message.
        return sd_bus_message_append (m, "i", (int32) atspi::textOf (handlerOf (found)).length());
    }

    static int caretOffset (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        auto* text = handlerOf (found).getTextInterface();
        return sd_bus_message_append (m, "i", (int32) (text != nullptr ? text->getTextInsertionOffset() : 0));
    }

    // The range goes through clipped before it is used, so offsets from the client do not reach
    // substring unchecked. An end of -1 stands for the end of the text, as stringAtOffset uses it
    // too.
    static int getText (sd_bus_message* call, void* found, sd_bus_error*)
    {
        int32 start = 0, end = -1;
        sd_bus_message_read (call, "ii", &start, &end);
        const auto all = atspi::textOf (handlerOf (found));
        const auto range = atspi::clipped (all, start, end);
        return sd_bus_reply_method_return (call, "s", all.substring (range.getStart(), range.getEnd()).toRawUTF8());
    }

    static int characterAtOffset (sd_bus_message* call, void* found, sd_bus_error*)
    {
        int32 offset = 0;
        sd_bus_message_read (call, "i", &offset);
        const auto all = atspi::textOf (handlerOf (found));
        // The character travels as its code point: for "Hi", offset 1 gives 105, while -1 and 2
        // give 0.
        return sd_bus_reply_method_return (call, "i", isPositiveAndBelow (offset, all.length()) ? (int32) all[offset] : 0);
    }

    // A character, or (for words, sentences, lines and paragraphs) the whole text: the
    // texts here are single lines.
    static int stringAtOffset (sd_bus_message* call, void* found, sd_bus_error*)
    {
        int32 offset = 0;
        uint32 granularity = 0;
        sd_bus_message_read (call, "iu", &offset, &granularity);
        const auto all = atspi::textOf (handlerOf (found));
        // For "Hello" and offset 1, granularity 0 gives "e" with 1 and 2; another granularity
        // gives "Hello" with 0 and 5, whatever the offset.
        const auto range = granularity == 0 ? atspi::clipped (all, offset, offset + 1) : atspi::clipped (all, 0, -1);

        return sd_bus_reply_method_return (call, "sii", all.substring (range.getStart(), range.getEnd()).toRawUTF8(),
                                           (int32) range.getStart(), (int32) range.getEnd());
    }

    // Text before or after an offset is answered as empty, since stringAtOffset already gives the
    // whole text as a single unit and leaves no neighbouring one. The arguments are not read.
    static int noTextAround (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "sii", "", 0, 0);
    }

    // An empty selection is just the caret and counts as none, so the answer is 0 or 1.
    static int selectionCount (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto* text = handlerOf (found).getTextInterface();
        return sd_bus_reply_method_return (call, "i", text != nullptr && ! text->getSelection().isEmpty() ? 1 : 0);
    }

    // The selection number in the call is not read, because selectionCount reports one at most.
    // Without a selection the start and end are equal; without a text interface both are 0.
    static int selection (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto* text = handlerOf (found).getTextInterface();
        const auto range = text != nullptr ? text->getSelection() : Range<int>();
        return sd_bus_reply_method_return (call, "ii", (int32) range.getStart(), (int32) range.getEnd());
    }

    // Tells the client at once whether there is a text to put a caret in, then moves the caret
    // from the message loop. The bus is held until that is done, so a read of CaretOffset that
    // follows sees the new position.
    static int setCaret (sd_bus_message* call, void* found, sd_bus_error*)
    {
        int32 offset = 0;
        sd_bus_message_read (call, "i", &offset);

        if (handlerOf (found).getTextInterface() != nullptr)
        {
            later (found, [offset] (AccessibilityHandler& h)
            {
                // An empty range places the caret without selecting anything. The interface is
                // tested again since the first test was made before the message was queued.
                if (auto* text = h.getTextInterface())
                    text->setSelection ({ offset, offset });
            });
            return sd_bus_reply_method_return (call, "b", 1);
        }

        return sd_bus_reply_method_return (call, "b", 0);
    }

    static int noTextAttributes (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "a{ss}", 0);
    }

    static int noTextAttributeRun (sd_bus_message* call, void* found, sd_bus_error*)
    {
        // The first 0 is the number of dictionary entries; the second is the start of the run. For
        // a text of five characters the reply is no attributes, from 0 to 5, which makes the whole
        // text one run.
        return sd_bus_reply_method_return (call, "a{ss}ii", 0, 0, (int32) atspi::textOf (handlerOf (found)).length());
    }

    // Converts an area from screen coordinates to those the client asked for. The size stays the
    // same and the position is taken relative to the chosen origin. With a window at (100, 50) and
    // its parent panel at (110, 70), a control at (130, 90) becomes (30, 40) in window and (20,
    // 20) in parent coordinates.
    static Rectangle<int> inCoordinates (const AccessibilityHandler& h, Rectangle<int> screenArea, uint32 coordinates)
    {
        if (coordinates == atspi::windowCoordinates)
            if (auto* top = h.getComponent().getTopLevelComponent())
                return screenArea - top->getScreenPosition();

        if (coordinates == atspi::parentCoordinates)
            if (auto* p = h.getComponent().getParentComponent())
                return screenArea - p->getScreenPosition();

        // Reached for screen coordinates, and for parent coordinates when the component has no
        // parent: a top-level window is then placed on the screen.
        return screenArea;
    }

    // Serves both GetCharacterExtents and GetRangeExtents. The first is treated as a range one
    // character long, so offset 4 becomes 4 to 5.
    static int rangeExtents (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto& h = handlerOf (found);
        int32 start = 0, end = 0;
        uint32 coordinates = 0;

        // The two methods carry different arguments, "iu" and "iiu", so the member name has to be
        // checked before anything is read. It must match the spelling in textTable.
        if (call != nullptr && strcmp (sd_bus_message_get_member (call), "GetCharacterExtents") == 0)
        {
            sd_bus_message_read (call, "iu", &start, &coordinates);
            end = start + 1;
        }
        else
        {
            sd_bus_message_read (call, "iiu", &start, &end, &coordinates);
        }

        // The whole component stands in for the range when there is no text interface that could
        // say where the characters are.
        auto area = h.getComponent().getScreenBounds();

        if (auto* text = h.getTextInterface())
            area = text->getTextBounds ({ start, end }).getBounds();

        area = inCoordinates (h, area, coordinates);
        // Four separate integers, as the Text interface declares. The extents function of
        // Component sends the same numbers wrapped in a structure, and the two signatures are not
        // interchangeable.
        return sd_bus_reply_method_return (call, "iiii", area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }

    static int offsetAtPoint (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto& h = handlerOf (found);
        int32 x = 0, y = 0;
        uint32 coordinates = 0;
        sd_bus_message_read (call, "iiu", &x, &y, &coordinates);
        // Converting an empty rectangle at (0, 0) gives the negated origin. With the window at
        // (100, 50) this is (-100, -50), and subtracting it from the client's (30, 40) gives (130,
        // 90) on the screen, which is what the text interface is asked about.
        const auto origin = inCoordinates (h, {}, coordinates).getPosition();
        auto* text = h.getTextInterface();
        return sd_bus_reply_method_return (call, "i", text != nullptr ? text->getOffsetAtPoint (Point<int> (x, y) - origin) : -1);
    }

    //==============================================================================
    // Component.
    static int extents (sd_bus_message* call, void* found, sd_bus_error*)
    {
        uint32 coordinates = 0;
        sd_bus_message_read (call, "u", &coordinates);
        auto& h = handlerOf (found);
        // getScreenBounds is already in screen coordinates, the form inCoordinates expects, so
        // this holds for a nested component as well as for a window.
        const auto area = inCoordinates (h, h.getComponent().getScreenBounds(), coordinates);
        return sd_bus_reply_method_return (call, "(iiii)", area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }

    static int position (sd_bus_message* call, void* found, sd_bus_error*)
    {
        uint32 coordinates = 0;
        sd_bus_message_read (call, "u", &coordinates);
        auto& h = handlerOf (found);
        const auto area = inCoordinates (h, h.getComponent().getScreenBounds(), coordinates);
        return sd_bus_reply_method_return (call, "ii", area.getX(), area.getY());
    }

    // Takes no coordinate type: moving the origin does not alter a width or height.
    static int size (sd_bus_message* call, void* found, sd_bus_error*)
    {
        const auto& c = handlerOf (found).getComponent();
        return sd_bus_reply_method_return (call, "ii", c.getWidth(), c.getHeight());
    }

    // Reads a point and its coordinate type from the call and returns it in screen coordinates, by
    // the same subtraction of a negated origin as in offsetAtPoint. It consumes all three
    // arguments, so nothing is left in the message for the caller to read.
    static Point<int> screenPointFrom (sd_bus_message* call, const AccessibilityHandler& h)
    {
        int32 x = 0, y = 0;
        uint32 coordinates = 0;
        sd_bus_message_read (call, "iiu", &x, &y, &coordinates);
        return Point<int> (x, y) - inCoordinates (h, {}, coordinates).getPosition();
    }

    static int contains (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto& h = handlerOf (found);
        const auto point = screenPointFrom (call, h);
        // Tests the bounding rectangle, so a point in a transparent corner of a round button still
        // counts as inside.
        return sd_bus_reply_method_return (call, "b", h.getComponent().getScreenBounds().contains (point) ? 1 : 0);
    }

    static int accessibleAtPoint (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto& h = handlerOf (found);
        // getChildAt expects a screen point, hence the conversion first. Null, when no child lies
        // there, becomes the null reference.
        auto* child = h.getChildAt (screenPointFrom (call, h));
        auto* bridge = AtspiBridge::getInstanceWithoutCreating();

        return reply (call, [&] (sd_bus_message* m)
        {
            return child != nullptr ? bridge->appendReference (m, child)
                                    : sd_bus_message_append (m, "(so)", bridge->uniqueName(), atspi::nullPath);
        });
    }

    // A component without a parent is a window and the others are widgets, the same test stateOf
    // uses for its window states.
    static int layer (sd_bus_message* call, void* found, sd_bus_error*)
    {
        const auto topLevel = handlerOf (found).getComponent().getParentComponent() == nullptr;
        return sd_bus_reply_method_return (call, "u", (uint32) (topLevel ? atspi::windowLayer : atspi::widgetLayer));
    }

    static int zOrder (sd_bus_message* call, void*, sd_bus_error*)
    {
        // The type "n" is a 16-bit integer, but it travels through the variable arguments as an
        // int; -1 says there is no stacking order to report.
        return sd_bus_reply_method_return (call, "n", (int16) -1);
    }

    static int grabFocus (sd_bus_message* call, void* found, sd_bus_error*)
    {
        const auto& h = handlerOf (found);
        // Judged before the focus moves, because the reply goes out first. A handler that already
        // has the focus counts as able to take it, whatever the other tests say.
        const auto focusable = h.hasFocus (false) || (atspi::focusable (h) && ! h.isIgnored());

        // JUCE would give a greyed control the focus that the keyboard cannot.
        if (h.getComponent().isEnabled())
            later (found, [] (AccessibilityHandler& handler) { handler.grabFocus(); });

        return sd_bus_reply_method_return (call, "b", focusable ? 1 : 0);
    }

    static int alpha (sd_bus_message* call, void* found, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "d", (double) handlerOf (found).getComponent().getAlpha());
    }


    // Declared here and defined after the struct, where each array takes its length from its
    // entries. sd-bus keeps a pointer to a table and does not copy it, so the tables need static
    // storage.
    static const sd_bus_vtable cacheTable[];
    static const sd_bus_vtable rootAccessibleTable[];
    static const sd_bus_vtable rootApplicationTable[];
    static const sd_bus_vtable announcerTable[];
    static const sd_bus_vtable accessibleTable[];
    static const sd_bus_vtable actionTable[];
    static const sd_bus_vtable valueTable[];
    static const sd_bus_vtable textTable[];
    static const sd_bus_vtable componentTable[];
};

// An entry gives a member's name, its signatures and its function, between a start and an end
// marker; sd-bus reads on until the end marker. It registers at a path of its own, apart from the
// objects it would describe.
const sd_bus_vtable AtspiObjects::cacheTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_METHOD ("GetItems", "", "a((so)(so)(so)iiassusau)", emptyCache, 0),
    SD_BUS_VTABLE_END
};

// In the property entries the first 0 is an offset that sd-bus adds to the user pointer, so the
// getters receive the bridge unchanged. The second is the flags: none, so no change signal is
// promised. The localized role name is the plain one, untranslated.
const sd_bus_vtable AtspiObjects::rootAccessibleTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("Name", "s", rootName, 0, 0),
    SD_BUS_PROPERTY ("Description", "s", emptyString, 0, 0),
    SD_BUS_PROPERTY ("HelpText", "s", emptyString, 0, 0),
    SD_BUS_PROPERTY ("AccessibleId", "s", emptyString, 0, 0),
    SD_BUS_PROPERTY ("Parent", "(so)", rootParent, 0, 0),
    SD_BUS_PROPERTY ("ChildCount", "i", rootChildCount, 0, 0),
    SD_BUS_PROPERTY ("Locale", "s", locale, 0, 0),
    SD_BUS_METHOD ("GetChildAtIndex", "i", "(so)", rootChildAtIndex, 0),
    SD_BUS_METHOD ("GetChildren", "", "a(so)", rootChildren, 0),
    SD_BUS_METHOD ("GetIndexInParent", "", "i", rootIndexInParent, 0),
    SD_BUS_METHOD ("GetRelationSet", "", "a(ua(so))", noRelations, 0),
    SD_BUS_METHOD ("GetRole", "", "u", rootRole, 0),
    SD_BUS_METHOD ("GetRoleName", "", "s", rootRoleName, 0),
    SD_BUS_METHOD ("GetLocalizedRoleName", "", "s", rootRoleName, 0),
    SD_BUS_METHOD ("GetState", "", "au", rootState, 0),
    SD_BUS_METHOD ("GetAttributes", "", "a{ss}", toolkitAttributes, 0),
    SD_BUS_METHOD ("GetApplication", "", "(so)", rootApplicationReference, 0),
    SD_BUS_METHOD ("GetInterfaces", "", "as", rootInterfaces, 0),
    SD_BUS_VTABLE_END
};

// Has the same members as the root's table but its own name, parent, role, state and children.
// Functions that ignore the user pointer, or that expect the bridge, are shared with the root.
const sd_bus_vtable AtspiObjects::announcerTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("Name", "s", announcementName, 0, 0),
    SD_BUS_PROPERTY ("Description", "s", emptyString, 0, 0),
    SD_BUS_PROPERTY ("HelpText", "s", emptyString, 0, 0),
    SD_BUS_PROPERTY ("AccessibleId", "s", emptyString, 0, 0),
    SD_BUS_PROPERTY ("Parent", "(so)", announcerParent, 0, 0),
    SD_BUS_PROPERTY ("ChildCount", "i", noChildCount, 0, 0),
    SD_BUS_PROPERTY ("Locale", "s", locale, 0, 0),
    SD_BUS_METHOD ("GetChildAtIndex", "i", "(so)", noChildAtIndex, 0),
    SD_BUS_METHOD ("GetChildren", "", "a(so)", noChildren, 0),
    SD_BUS_METHOD ("GetIndexInParent", "", "i", rootIndexInParent, 0),
    SD_BUS_METHOD ("GetRelationSet", "", "a(ua(so))", noRelations, 0),
    SD_BUS_METHOD ("GetRole", "", "u", announcerRole, 0),
    SD_BUS_METHOD ("GetRoleName", "", "s", announcerRoleName, 0),
    SD_BUS_METHOD ("GetLocalizedRoleName", "", "s", announcerRoleName, 0),
    SD_BUS_METHOD ("GetState", "", "au", announcerState, 0),
    SD_BUS_METHOD ("GetAttributes", "", "a{ss}", toolkitAttributes, 0),
    SD_BUS_METHOD ("GetApplication", "", "(so)", rootApplicationReference, 0),
    SD_BUS_METHOD ("GetInterfaces", "", "as", announcerInterfaces, 0),
    SD_BUS_VTABLE_END
};

// Id is the one writable entry here, with a getter and a setter on the same field of the bridge.
// The argument of GetLocale is declared so that calls match, but applicationLocale answers with
// the user's language whatever it says.
const sd_bus_vtable AtspiObjects::rootApplicationTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("ToolkitName", "s", toolkitName, 0, 0),
    SD_BUS_PROPERTY ("Version", "s", toolkitVersion, 0, 0),
    SD_BUS_PROPERTY ("AtspiVersion", "s", atspiVersion, 0, 0),
    SD_BUS_WRITABLE_PROPERTY ("Id", "i", getApplicationId, setApplicationId, 0, 0),
    SD_BUS_METHOD ("GetLocale", "u", "s", applicationLocale, 0),
    SD_BUS_VTABLE_END
};

// The user pointer is a handler here and not the bridge. Functions that ignore it, such as locale,
// noRelations and toolkitAttributes, are shared with the root; rootParent or
// rootApplicationReference would cast the handler to a bridge and must not be put here.
const sd_bus_vtable AtspiObjects::accessibleTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("Name", "s", name, 0, 0),
    SD_BUS_PROPERTY ("Description", "s", description, 0, 0),
    SD_BUS_PROPERTY ("HelpText", "s", help, 0, 0),
    SD_BUS_PROPERTY ("AccessibleId", "s", accessibleId, 0, 0),
    SD_BUS_PROPERTY ("Parent", "(so)", parent, 0, 0),
    SD_BUS_PROPERTY ("ChildCount", "i", childCount, 0, 0),
    SD_BUS_PROPERTY ("Locale", "s", locale, 0, 0),
    SD_BUS_METHOD ("GetChildAtIndex", "i", "(so)", childAtIndex, 0),
    SD_BUS_METHOD ("GetChildren", "", "a(so)", children, 0),
    SD_BUS_METHOD ("GetIndexInParent", "", "i", indexInParent, 0),
    SD_BUS_METHOD ("GetRelationSet", "", "a(ua(so))", noRelations, 0),
    SD_BUS_METHOD ("GetRole", "", "u", role, 0),
    SD_BUS_METHOD ("GetRoleName", "", "s", roleName, 0),
    SD_BUS_METHOD ("GetLocalizedRoleName", "", "s", roleName, 0),
    SD_BUS_METHOD ("GetState", "", "au", state, 0),
    SD_BUS_METHOD ("GetAttributes", "", "a{ss}", toolkitAttributes, 0),
    SD_BUS_METHOD ("GetApplication", "", "(so)", applicationReference, 0),
    SD_BUS_METHOD ("GetInterfaces", "", "as", interfaces, 0),
    SD_BUS_VTABLE_END
};

// The indices in these calls refer to the list actionsOf gives at the time of the call, so one
// obtained earlier may mean another action if the list has changed since.
const sd_bus_vtable AtspiObjects::actionTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("NActions", "i", actionCount, 0, 0),
    SD_BUS_METHOD ("GetDescription", "i", "s", actionDescription, 0),
    SD_BUS_METHOD ("GetName", "i", "s", actionName, 0),
    SD_BUS_METHOD ("GetLocalizedName", "i", "s", actionName, 0),
    SD_BUS_METHOD ("GetKeyBinding", "i", "s", actionKeyBinding, 0),
    SD_BUS_METHOD ("GetActions", "", "a(sss)", actionList, 0),
    SD_BUS_METHOD ("DoAction", "i", "b", doAction, 0),
    SD_BUS_VTABLE_END
};

// The names are also what valueProperty compares against, so renaming an entry means changing that
// function too. Text is the one string among doubles; the getter must append the type declared
// here, or sd-bus cannot build the reply.
const sd_bus_vtable AtspiObjects::valueTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("MinimumValue", "d", valueProperty, 0, 0),
    SD_BUS_PROPERTY ("MaximumValue", "d", valueProperty, 0, 0),
    SD_BUS_PROPERTY ("MinimumIncrement", "d", valueProperty, 0, 0),
    SD_BUS_PROPERTY ("Text", "s", valueProperty, 0, 0),
    SD_BUS_WRITABLE_PROPERTY ("CurrentValue", "d", valueProperty, setCurrentValue, 0, 0),
    SD_BUS_VTABLE_END
};

// Several names share one function. GetTextAtOffset and GetStringAtOffset both take an offset and
// a number where 0 means a character, so one function answers both. The two extents methods share
// rangeExtents, which tells them apart by the names written here.
const sd_bus_vtable AtspiObjects::textTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("CharacterCount", "i", characterCount, 0, 0),
    SD_BUS_PROPERTY ("CaretOffset", "i", caretOffset, 0, 0),
    SD_BUS_METHOD ("GetText", "ii", "s", getText, 0),
    SD_BUS_METHOD ("GetCharacterAtOffset", "i", "i", characterAtOffset, 0),
    SD_BUS_METHOD ("GetStringAtOffset", "iu", "sii", stringAtOffset, 0),
    SD_BUS_METHOD ("GetTextAtOffset", "iu", "sii", stringAtOffset, 0),
    SD_BUS_METHOD ("GetTextBeforeOffset", "iu", "sii", noTextAround, 0),
    SD_BUS_METHOD ("GetTextAfterOffset", "iu", "sii", noTextAround, 0),
    SD_BUS_METHOD ("SetCaretOffset", "i", "b", setCaret, 0),
    SD_BUS_METHOD ("GetNSelections", "", "i", selectionCount, 0),
    SD_BUS_METHOD ("GetSelection", "i", "ii", selection, 0),
    SD_BUS_METHOD ("GetCharacterExtents", "iu", "iiii", rangeExtents, 0),
    SD_BUS_METHOD ("GetRangeExtents", "iiu", "iiii", rangeExtents, 0),
    SD_BUS_METHOD ("GetOffsetAtPoint", "iiu", "i", offsetAtPoint, 0),
    SD_BUS_METHOD ("GetDefaultAttributes", "", "a{ss}", noTextAttributes, 0),
    SD_BUS_METHOD ("GetDefaultAttributeSet", "", "a{ss}", noTextAttributes, 0),
    SD_BUS_METHOD ("GetAttributeRun", "ib", "a{ss}ii", noTextAttributeRun, 0),
    SD_BUS_METHOD ("GetAttributes", "i", "a{ss}ii", noTextAttributeRun, 0),
    SD_BUS_VTABLE_END
};

// Registered for any handler, so these functions may rely on a component but not on a text or
// value interface.
const sd_bus_vtable AtspiObjects::componentTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_METHOD ("Contains", "iiu", "b", contains, 0),
    SD_BUS_METHOD ("GetAccessibleAtPoint", "iiu", "(so)", accessibleAtPoint, 0),
    SD_BUS_METHOD ("GetExtents", "u", "(iiii)", extents, 0),
    SD_BUS_METHOD ("GetPosition", "u", "ii", position, 0),
    SD_BUS_METHOD ("GetSize", "", "ii", size, 0),
    SD_BUS_METHOD ("GetLayer", "", "u", layer, 0),
    SD_BUS_METHOD ("GetMDIZOrder", "", "n", zOrder, 0),
    SD_BUS_METHOD ("GrabFocus", "", "b", grabFocus, 0),
    SD_BUS_METHOD ("GetAlpha", "", "d", alpha, 0),
    SD_BUS_VTABLE_END
};

//==============================================================================
// Objects: the application at the root path, each handler at the prefix and its id.
bool AtspiBridge::serve()
{
    // Stops at the first registration that fails and returns false; those made before it stay on
    // the bus. No slot is kept, so the tables last as long as the bus connection, and the bridge
    // passed as user pointer must remain valid for that time. Fixed paths use object tables, while
    // handlers use fallback tables: one registration covers the paths under the prefix, and findIf
    // decides per request whether the handler exists and offers that interface.
    return sd_bus_add_object_vtable (bus, nullptr, atspi::cachePath, atspi::cacheInterface, AtspiObjects::cacheTable, this) >= 0
        && sd_bus_add_object_vtable (bus, nullptr, atspi::rootPath, atspi::accessibleInterface, AtspiObjects::rootAccessibleTable, this) >= 0
        && sd_bus_add_object_vtable (bus, nullptr, atspi::rootPath, atspi::applicationInterface, AtspiObjects::rootApplicationTable, this) >= 0
        && sd_bus_add_object_vtable (bus, nullptr, atspi::announcerPath, atspi::accessibleInterface, AtspiObjects::announcerTable, this) >= 0
        && sd_bus_add_fallback_vtable (bus, nullptr, atspi::objectPrefix, atspi::accessibleInterface, AtspiObjects::accessibleTable, &AtspiObjects::findIf<AtspiObjects::any>, this) >= 0
        && sd_bus_add_fallback_vtable (bus, nullptr, atspi::objectPrefix, atspi::actionInterface, AtspiObjects::actionTable, &AtspiObjects::findIf<AtspiObjects::hasActions>, this) >= 0
        && sd_bus_add_fallback_vtable (bus, nullptr, atspi::objectPrefix, atspi::valueInterface, AtspiObjects::valueTable, &AtspiObjects::findIf<atspi::hasRangedValue>, this) >= 0
        && sd_bus_add_fallback_vtable (bus, nullptr, atspi::objectPrefix, atspi::textInterface, AtspiObjects::textTable, &AtspiObjects::findIf<atspi::hasText>, this) >= 0
        && sd_bus_add_fallback_vtable (bus, nullptr, atspi::objectPrefix, atspi::componentInterface, AtspiObjects::componentTable, &AtspiObjects::findIf<AtspiObjects::any>, this) >= 0;
}
