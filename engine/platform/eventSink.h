#pragma once
// Where the platform layer hands what it notices: every event record (input,
// time ticks, quit requests, typed console lines), and the window and display
// notifications the application reacts to. The application object installs
// itself as the one sink; backends and servers never know who it is.
struct Event;

namespace Platform
{
class EventSink
{
public:
   virtual ~EventSink() = default;

   /// The only way events enter the engine.
   virtual void submitEvent(const Event& event) = 0;
   /// The window needs redrawing (moved, exposed, resized, activated).
   virtual void onWindowRefresh() {}
   /// The display device lost its rendering context: textures are gone.
   virtual void onTexturesLost() {}
   /// A new rendering context exists: textures are made again.
   virtual void onTexturesRestored() {}
};

/// Installs the sink (nullptr removes it).
void setEventSink(EventSink* sink);
/// The installed sink; nullptr before the application object exists.
EventSink* eventSink();

/// Hands the event to the sink, if one is installed.
void submitEvent(const Event& event);
} // namespace Platform
