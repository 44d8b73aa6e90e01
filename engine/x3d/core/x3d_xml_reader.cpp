#include "engine/x3d/core/x3d_xml_reader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include <sched.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/files/xml_utils.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load_budget.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_routes.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_names.h"

namespace zelmar {

namespace {

/* Name equal to the literal Text: the lengths first, then the bytes, compared inline. */
template <size_t N> [[gnu::always_inline]] inline bool NameIs(std::string_view Name, const char (&Text)[N])
{
  return Name.size() == N - 1 && std::memcmp(Name.data(), Text, N - 1) == 0;
}

/* The element children of Element, in document order. */
template <class F> void ForEachChildElement(const TDOMElement &Element, F &&Func)
{
  for (TDOMNode N = Element.FirstChild(); N; N = N.NextSibling())
    if (const TDOMElement Child = N.AsElement())
      Func(Child);
}

/* The DOM reads of the walk over the nodes: the records themselves when Known (the walk
   checked xml_internal::RecordsKnown() once, so no read checks it again), else the
   handles' own reads. The handles are never none here. */
template <bool Known> struct TDomReads {
  static TDOMNode FirstChild(const TDOMElement &E)
  {
    if constexpr (Known)
      return E.FirstChildOfRecord();
    else
      return E.FirstChild();
  }
  static TDOMNode NextSibling(TDOMNode N)
  {
    if constexpr (Known)
      return N.NextSiblingOfRecord();
    else
      return N.NextSibling();
  }
  static TDOMElement AsElement(TDOMNode N)
  {
    if constexpr (Known)
      return N.AsElementOfRecord();
    else
      return N.AsElement();
  }
  static std::string_view TagName(const TDOMElement &E)
  {
    if constexpr (Known)
      return E.TagNameViewOfRecord();
    else
      return E.TagNameView();
  }
  static TDOMAttribute FirstAttribute(const TDOMElement &E)
  {
    if constexpr (Known)
      return E.FirstAttributeOfRecord();
    else
      return E.FirstAttribute();
  }
  static const char *Name(TDOMAttribute A)
  {
    if constexpr (Known)
      return A.NameTextOfRecord();
    else
      return A.NameText();
  }
  static std::string_view Value(TDOMAttribute A) { return ValueText(A); }
  static const char *ValueText(TDOMAttribute A)
  {
    if constexpr (Known)
      return A.ValueTextOfRecord();
    else
      return A.ValueText();
  }
  static TDOMAttribute Next(TDOMAttribute A)
  {
    if constexpr (Known)
      return A.NextOfRecord();
    else
      return A.Next();
  }
};

/* Character data with & < > as entities. */
void AppendXmlText(std::string &Out, std::string_view Text)
{
  for (const char C : Text)
    switch (C) {
    case '&':
      Out += "&amp;";
      break;
    case '<':
      Out += "&lt;";
      break;
    case '>':
      Out += "&gt;";
      break;
    default:
      Out += C;
    }
}

/* The markup of everything inside Element (its child nodes, not the element itself),
   written without recursion. */
std::string InnerXml(const TDOMElement &Element)
{
  std::string Out;
  // The next node to write at each open element, and that element.
  std::vector<std::pair<TDOMNode, TDOMElement>> Stack;
  Stack.emplace_back(Element.FirstChild(), Element);
  while (!Stack.empty()) {
    TDOMNode N = Stack.back().first;
    if (!N) {
      const TDOMElement Closed = Stack.back().second;
      Stack.pop_back();
      if (!Stack.empty())
        Out += "</" + Closed.TagNameUtf8() + ">";
      continue;
    }
    Stack.back().first = N.NextSibling();
    switch (N.NodeType()) {
    case ntElement: {
      const TDOMElement E = N.AsElement();
      Out += "<" + E.TagNameUtf8();
      for (const auto &[Name, Value] : E.Attributes())
        Out += " " + Name + "=" + EncodeXmlString(Value);
      if (!E.FirstChild())
        Out += "/>";
      else {
        Out += ">";
        Stack.emplace_back(E.FirstChild(), E);
      }
      break;
    }
    case ntText:
      AppendXmlText(Out, N.NodeValueUtf8());
      break;
    case ntCDataSection:
      Out += "<![CDATA[" + N.NodeValueUtf8() + "]]>";
      break;
    case ntComment:
      Out += "<!--" + N.NodeValueUtf8() + "-->";
      break;
    case ntProcessingInstruction:
      Out += "<?" + N.NodeNameUtf8() + " " + N.NodeValueUtf8() + "?>";
      break;
    default:
      break;
    }
  }
  return Out;
}

/* Keeps the content of an unknown element in its node: the attributes that are not
   DEF, USE or containerField, and the inner markup. */
void KeepUnknownContent(TX3DUnknownNode &Node, const TDOMElement &Element)
{
  TX3DUnknownNode::TXmlAttributes Attributes;
  for (auto &[Name, Value] : Element.Attributes())
    if (Name != "DEF" && Name != "USE" && Name != "containerField")
      Attributes.emplace_back(Name, Value);
  Node.SetXmlContent(std::move(Attributes), InnerXml(Element));
}

/* DecodeX3DName of a DEF or USE value: a name without the encoding's prefix (most) is its
   own decoding, made here without the call. */
inline std::string DecodedNodeName(std::string_view Value)
{
  if (Value.substr(0, X3DNameEncodingPrefix.size()) != X3DNameEncodingPrefix)
    return std::string(Value);
  return DecodeX3DName(Value);
}

/* Field as a T (TSFNode or TMFNode) when it is one, else null (also for a null Field):
   the flag every node field's constructor sets, cheaper than walking the classes. */
template <class T> T *NodeFieldAs(TX3DField *Field)
{
  static_assert(std::is_same_v<T, TSFNode> || std::is_same_v<T, TMFNode>);
  if constexpr (std::is_same_v<T, TSFNode>)
    return Field && Field->IsSFNodeField() ? static_cast<T *>(Field) : nullptr;
  else
    return Field && Field->IsMFNodeField() ? static_cast<T *>(Field) : nullptr;
}

/* One level of nesting in the XML reader: Shared counts the levels of the whole load
   (readers of prototype bodies and field values included, so that no new reader
   starts the count again). */
class TXmlNesting {
public:
  /* MaxDepth: Limits().X3DMaxNestingDepth. */
  [[gnu::always_inline]] TXmlNesting(Integer &Shared, Integer MaxDepth) : FShared(Shared)
  {
    if (Shared >= MaxDepth) [[unlikely]]
      TooDeep(MaxDepth);
    ++FShared;
  }
  ~TXmlNesting() { --FShared; }
  TXmlNesting(const TXmlNesting &) = delete;
  TXmlNesting &operator=(const TXmlNesting &) = delete;

private:
  [[noreturn, gnu::noinline]] static void TooDeep(Integer MaxDepth)
  {
    throw EX3DXmlError(
        FormatWithDot("Nodes nested deeper than %d levels (Limits().X3DMaxNestingDepth)", {MaxDepth}));
  }

  Integer &FShared;
};

/* The attributes that the walk reads itself, by a NUL-terminated name: compared a byte at
   a time up to the first difference, never past the name's end, and before its length is
   known (most names differ at the first byte). */
enum class TOwnAttribute { oaNone, oaUse, oaDef, oaContainerField };
[[gnu::always_inline]] inline TOwnAttribute OwnAttribute(const char *Name)
{
  // The first bytes of the three names, tested by one load for the names of fields.
  static constexpr auto OwnFirst = [] {
    std::array<bool, 256> Result{};
    Result['U'] = Result['D'] = Result['c'] = true;
    return Result;
  }();
  if (!OwnFirst[static_cast<unsigned char>(Name[0])]) [[likely]]
    return TOwnAttribute::oaNone;
  switch (Name[0]) {
  case 'U':
    return Name[1] == 'S' && Name[2] == 'E' && Name[3] == 0 ? TOwnAttribute::oaUse : TOwnAttribute::oaNone;
  case 'D':
    return Name[1] == 'E' && Name[2] == 'F' && Name[3] == 0 ? TOwnAttribute::oaDef : TOwnAttribute::oaNone;
  case 'c': {
    static constexpr char Rest[] = "ontainerField";
    for (size_t I = 0;; ++I)
      if (Name[I + 1] != Rest[I])
        return TOwnAttribute::oaNone;
      else if (Rest[I] == 0)
        return TOwnAttribute::oaContainerField;
  }
  default:
    return TOwnAttribute::oaNone;
  }
}

/* The bytes of text, or of top-level nodes, from which a scene is read on two threads
   (SetX3DXmlParallelThreshold); negative: never. */
std::atomic<Int64> GParallelThreshold{1024 * 1024};
// The reads that took the two threads, and those whose text was parsed in two parts.
std::atomic<Int64> GTwoThreadReads{0};
std::atomic<Int64> GTwoPartParses{0};
// The runs that one thread took over from the other.
std::atomic<Int64> GTakenOverRuns{0};

// Whether reads tell the place of their warnings (SetX3DXmlWarningPlaces).
std::atomic<bool> GWarningPlaces{false};

/* The place of the warnings a read writes on one thread: the element read by the innermost
   reader (Element, first Head) in the document's kept text. */
class TXmlWarningPlaces final : public TWarningPlaceSource {
public:
  TXmlWarningPlaces(const TXMLDocument &Document, const std::string &Url) : FDocument(Document), FUrl(Url) {}
  TXmlWarningPlaces(const TXmlWarningPlaces &) = delete;
  TXmlWarningPlaces &operator=(const TXmlWarningPlaces &) = delete;
  const TXMLDocument &Document() const { return FDocument; }
  const std::string &Url() const { return FUrl; }
  TWarningPlace WarningPlace() const override
  {
    const TDataPosition At = FDocument.PlaceOf(*Element, FCursor);
    return {FUrl, At.Line, At.Column};
  }
  TDOMNode Head;
  const TDOMNode *Element = &Head;

private:
  const TXMLDocument &FDocument;
  const std::string &FUrl;
  mutable TXMLDocument::TLineCursor FCursor;
};

// The places of the read on this thread that places its warnings (null: none).
thread_local TXmlWarningPlaces *GXmlPlaces = nullptr;

/* The processors this process may run on (at least 1). */
int UsableProcessors()
{
  cpu_set_t Set;
  CPU_ZERO(&Set);
  if (sched_getaffinity(0, sizeof(Set), &Set) != 0)
    return 1;
  return std::max(1, CPU_COUNT(&Set));
}

/* The thread that parses and reads the second half of a large scene: started by the
   first such read and kept for the program's life (never joined: its thread-local state,
   as its node memory cursor, lives as long), one job at a time. */
class TXmlHelperThread {
public:
  static TXmlHelperThread &Get()
  {
    // Never destroyed: the thread waits on it until the process ends.
    static TXmlHelperThread *const Helper = [] {
      auto *Made = new TXmlHelperThread;
      FMade.store(Made, std::memory_order_release);
      return Made;
    }();
    return *Helper;
  }
  /* The helper once Get made it, else null. */
  static TXmlHelperThread *IfMade() { return FMade.load(std::memory_order_acquire); }

  /* Starts Job; false (nothing started) when a job runs already (a read inside a read)
     or when called on the helper thread itself. */
  bool TryStart(std::function<void()> &Job)
  {
    std::lock_guard Lock(FMutex);
    if (FBusy || std::this_thread::get_id() == FThread)
      return false;
    FBusy = true;
    FDone = false;
    FDoneSeen.store(false, std::memory_order_relaxed);
    FJob = std::move(Job);
    FJobSeen.store(true, std::memory_order_release);
    FWake.notify_one();
    return true;
  }

  /* The first half's share of the bytes for the next read (main thread only): of the
     top-level nodes read, and of the text parsed in two parts. */
  double FirstShare() const { return FFirstShare; }
  double ParseShare() const { return FParseShare; }
  /* The bytes per second of each half in a read: the next share gives each the time
     of the other (within bounds, smoothed). */
  void NoteSpeeds(double First, double Second) { NoteSpeeds(FFirstShare, First, Second); }
  void NoteParseSpeeds(double First, double Second) { NoteSpeeds(FParseShare, First, Second); }

  /* Until the job that TryStart started has run. */
  void Wait()
  {
    // A job is mostly waited for near its end: a short spin spares a sleep and a wake.
    SpinUntil(FDoneSeen, WaitSpin);
    std::unique_lock Lock(FMutex);
    FFinished.wait(Lock, [this] { return FDone; });
    FBusy = false;
  }

private:
  TXmlHelperThread()
  {
    std::thread Thread([this] { Loop(); });
    std::lock_guard Lock(FMutex);
    FThread = Thread.get_id();
    Thread.detach();
  }

  void Loop()
  {
    for (;;) {
      // A read's jobs come one after the other (the second part's parse, then its
      // nodes): a short spin before sleeping spares a wake between them, which on a
      // busy machine may take a millisecond.
      SpinUntil(FJobSeen, NextJobSpin);
      std::function<void()> Job;
      {
        std::unique_lock Lock(FMutex);
        FWake.wait(Lock, [this] { return static_cast<bool>(FJob); });
        Job = std::move(FJob);
        FJob = nullptr;
        FJobSeen.store(false, std::memory_order_relaxed);
      }
      Job(); // catches everything itself
      std::lock_guard Lock(FMutex);
      FDone = true;
      FDoneSeen.store(true, std::memory_order_release);
      FFinished.notify_all();
    }
  }

  /* Spins until Flag is set, for at most Limit. */
  static void SpinUntil(const std::atomic<bool> &Flag, std::chrono::microseconds Limit)
  {
    const auto Until = std::chrono::steady_clock::now() + Limit;
    for (unsigned I = 1; !Flag.load(std::memory_order_acquire); ++I) {
#if defined(__SSE2__)
      _mm_pause();
#endif
      if (I % 64 == 0 && std::chrono::steady_clock::now() >= Until)
        return;
    }
  }
  static constexpr std::chrono::microseconds WaitSpin{500}, NextJobSpin{1000};

  std::mutex FMutex;
  std::condition_variable FWake, FFinished;
  std::function<void()> FJob;
  // FJob set, FDone set: what the spins look at.
  std::atomic<bool> FJobSeen{false}, FDoneSeen{false};
  static void NoteSpeeds(double &Share, double First, double Second)
  {
    if (First > 0 && Second > 0)
      Share = (Share + std::clamp(First / (First + Second), 0.25, 0.75)) / 2;
  }

  static inline std::atomic<TXmlHelperThread *> FMade{nullptr};
  std::thread::id FThread;
  double FFirstShare = 0.5;
  double FParseShare = 0.5;
  bool FBusy = false;
  bool FDone = true;
};

/* Starts the second part of a text parsed in two on the helper thread, made when a text
   first allows it. */
class TXmlHelperRunner final : public TXMLPartRunner {
public:
  bool TryStart(void (*Job)(void *Context), void *Context) override
  {
    std::function<void()> Run = [Job, Context] { Job(Context); };
    return TXmlHelperThread::Get().TryStart(Run);
  }
  void Wait() override { TXmlHelperThread::Get().Wait(); }
};

/* Thrown by a part's reader where a USE may name a node that an earlier run holds: that
   top-level node is read again by the calling thread. */
struct TXmlHole {};

/* A run of a scene's top-level nodes read with names of its own (by the helper thread,
   or by the calling thread once its own run is read), joined after the calling thread's
   in order: its nodes taken, its warnings written and its DEF bindings made then. */
struct TXmlPart {
  struct TChild {
    TDOMElement Element;
    TX3DNode *Node = nullptr; // null: a hole (or not read)
    // The ends of this child's warnings and bindings in the lists below.
    size_t WarningsEnd = 0;
    size_t BindingsEnd = 0;
    Int64 Nodes = 0;
    Integer UnknownFields = 0;
  };
  /* A DEF binding, to be made in the calling thread's names when its node is taken.
     Rebound: the part's names held the name for another node (the part wrote the
     warning about that). */
  struct TBinding {
    TX3DNode *Node;
    std::string Name;
    size_t WarningAt;
    bool Rebound;
    std::uint32_t Hash = 0; // TX3DNodeNames::PrefetchName's, when the join asked for it
  };
  std::vector<TChild> Children;
  std::vector<TBinding> Bindings;
  std::vector<TCapturedWarning> Warnings;
  // The positions of its children count from Base (the count of the nodes before them is
  // not known while it is read): set in their place at the join.
  Integer Base = 0;
  static constexpr Integer FirstBase = Integer(1) << 30, BaseSpan = Integer(1) << 24;
  // Where the walk goes on after it: the node after its last child (a statement, a
  // ProtoInstance, the next run's first or none); Stopped: it ended before its end, at a
  // statement or ProtoInstance or with as many children as its positions allow.
  TDOMNode ResumeAt;
  bool Stopped = false;
  // After a hole, the nodes DEFed since the last one: a USE of any other node makes a hole
  // too (the hole, read later, may DEF its name again or USE the node itself, which must
  // come first).
  bool HadHole = false;
  std::unordered_set<const TX3DNode *> Fresh;
  bool NodeDestroyed = false;

  void Destroyed(TX3DNode &) { NodeDestroyed = true; }

  /* Frees the nodes of the children from First on (on the calling thread, after the
     helper finished). */
  void FreeFrom(size_t First)
  {
    for (size_t I = First; I < Children.size(); ++I)
      if (TX3DNode *Node = std::exchange(Children[I].Node, nullptr))
        Node->FreeIfUnused();
  }
};

/* A scene's top-level nodes read on two threads: the elements of a sequence, the scene's
   children (or, of a text parsed in two, those of the first part, then those of the
   second), in order. The calling thread claims them from the first on; the helper reads
   from about the middle (Middle) up to the first statement or ProtoInstance. The thread
   that ends its run first takes over the end of the other's, when enough is left, in
   pieces while the other is still far from its end: the helper the end of the calling
   thread's claim (Fronts, each before the one taken before it), the calling thread the
   end of the helper's run (Tails, likewise). Places in the sequence are byte offsets
   (Offset). */
struct TXmlTwoThreads {
  using D = TDomReads<true>;
  static constexpr size_t MaxPieces = 8;
  TXmlPart Helper;
  std::deque<TXmlPart> Fronts, Tails;
  // The offset of the first Tail's first element (taken last; none: Low).
  std::uint32_t TailsFrom = 0xFFFFFFFFu;
  // The sequence: its first and last nodes; of a text in two, the first part's last and the
  // second part's first (else null).
  TDOMNode First, Last, FirstLast, SecondFirst;
  // The addresses (TopLevelAt) of the first part's first and last nodes (or the scene's
  // first and last), and of the second part's first; the offset at which the second part
  // starts.
  std::uintptr_t FirstLo = 0, FirstHi = 0, SecondLo = 0;
  std::uint32_t SecondAt = 0;
  // The offset from which the helper's run starts, as the calling thread asks.
  std::uint32_t Middle = 0;
  // The least bytes of a run taken over.
  double TakeOverMinimum = 0;
  // The calling thread's claim: bits 0 to 31 the offset up to which it claimed elements (it
  // reads those before), taken ClaimStep bytes at a time; once Sealed by the helper, bits
  // 32 to 62 the offset up to which it may claim (the helper's first element, or the
  // Front's).
  static constexpr std::uint64_t Sealed = std::uint64_t(1) << 63;
  static constexpr std::uint32_t ClaimStep = 4096;
  std::atomic<std::uint64_t> Claim{0};
  // The helper's run: bits 0 to 31 the offset of the element it reads (all ones: its run
  // ended), bits 32 to 63 that of the first element it may not read (the Tail's first; all
  // ones: none).
  static constexpr std::uint64_t Low = 0xFFFFFFFFu;
  std::atomic<std::uint64_t> Progress{Low << 32};
  // The offset of the calling thread's element (the helper's measure of its speed).
  alignas(64) std::atomic<std::uint32_t> MainAt{0};
  alignas(64) std::atomic<bool> Cancelled{false};
  std::chrono::steady_clock::time_point MainStart, HelperStart;
  // The helper's first element (set before the seal; none: it took none).
  TDOMNode HelperFirst;
  // The calling thread's warning places (null: the warnings are not placed).
  const TXmlWarningPlaces *Places = nullptr;
  double HelperSeconds = 0; // the helper's reading

  static std::uint32_t Claimed(std::uint64_t Word) { return static_cast<std::uint32_t>(Word); }
  static std::uint32_t ClaimLimit(std::uint64_t Word)
  {
    return static_cast<std::uint32_t>(Word >> 32) & 0x7FFFFFFFu;
  }
  /* N's place: the bytes from the sequence's first to it, of the first part's buffer and
     then of the second's. */
  std::uint32_t Offset(TDOMNode N) const;
  /* Whether N lies in the first part of a text in two. */
  bool InFirstPart(TDOMNode N) const;
  /* The node after N in the sequence (none after the last). */
  TDOMNode Next(TDOMNode N) const
  {
    const TDOMNode After = D::NextSibling(N);
    return !After && SecondFirst && N == FirstLast ? SecondFirst : After;
  }
  /* The node before N in the sequence (none before the first). */
  TDOMNode Previous(TDOMNode N) const
  {
    if (N == First)
      return TDOMNode();
    if (SecondFirst && N == SecondFirst)
      return FirstLast;
    return PreviousSibling(N);
  }
  /* The sibling before N, or the last of its chain for the first. */
  static TDOMNode PreviousSibling(TDOMNode N)
  {
    return TDOMNode(xml_internal::StructOf(xml_internal::RecordOf(N.Internal())->PrevSiblingCyclic));
  }

  /* A new piece of Pieces, its children's positions counted from Base. */
  static TXmlPart &NewPiece(std::deque<TXmlPart> &Pieces, Integer Base)
  {
    TXmlPart &Part = Pieces.emplace_back();
    Part.Base = Base + static_cast<Integer>(Pieces.size() - 1) * TXmlPart::BaseSpan;
    return Part;
  }
  static constexpr Integer FrontsBase = TXmlPart::FirstBase + TXmlPart::BaseSpan;
  static constexpr Integer TailsBase = FrontsBase + static_cast<Integer>(MaxPieces) * TXmlPart::BaseSpan;

  /* Frees the nodes of every run (the helper finished). */
  void FreeAll()
  {
    for (TXmlPart &Part : Fronts)
      Part.FreeFrom(0);
    Helper.FreeFrom(0);
    for (TXmlPart &Part : Tails)
      Part.FreeFrom(0);
  }
};

/* The address in the parse buffer of a top-level node's name (a comment's text): in
   document order, so the difference of two measures the bytes between them. For a walk
   that checked xml_internal::RecordsKnown(). */
inline std::uintptr_t TopLevelAt(TDOMNode N)
{
  const xml_internal::TNodeRecord *R = xml_internal::RecordOf(N.Internal());
  return reinterpret_cast<std::uintptr_t>(R->Name ? R->Name : R->Value);
}

std::uint32_t TXmlTwoThreads::Offset(TDOMNode N) const
{
  const std::uintptr_t At = TopLevelAt(N);
  if (!SecondFirst || (At >= FirstLo && At <= FirstHi))
    return static_cast<std::uint32_t>(At - FirstLo);
  return SecondAt + static_cast<std::uint32_t>(At - SecondLo);
}

bool TXmlTwoThreads::InFirstPart(TDOMNode N) const
{
  const std::uintptr_t At = TopLevelAt(N);
  return SecondFirst && At >= FirstLo && At <= FirstHi;
}

/* Asks for the first lines of Node (null: nothing), to be changed. */
inline void PrefetchNode(const TX3DNode *Node)
{
  if (Node) {
    __builtin_prefetch(Node, 1);
    __builtin_prefetch(reinterpret_cast<const char *>(Node) + 64, 1);
  }
}

/* A tag that StatementOfTag reads as a statement, or a ProtoInstance's: the top-level
   nodes after it are read once it is (on the calling thread). */
bool IsStatementOrInstanceTag(std::string_view Tag)
{
  return NameIs(Tag, "ProtoInstance") || NameIs(Tag, "ProtoDeclare") || NameIs(Tag, "ExternProtoDeclare") ||
         NameIs(Tag, "ROUTE") || NameIs(Tag, "IMPORT") || NameIs(Tag, "EXPORT");
}

class TXmlReader {
  /* What an element's tag makes of it. tkStatement: a tag that StatementOfTag may read
     (it answers whether it did). */
  enum class TTagKind : std::uint8_t { tkNode, tkIS, tkField, tkProtoInstance, tkStatement };
  struct TClassSlot {
    std::string Tag;
    TX3DNodeClass Class = nullptr;
    // The virtual constructor of Class (null: none, CreateX3DNode raises), read once with
    // the tag instead of through the class's data for each node.
    TX3DNode *(*Create)(const std::string &X3DName, const std::string &BaseUrl) = nullptr;
    // The reader's field table of Class, once a node of it was made (the table outlives
    // the slot).
    TX3DReaderNames::TFieldTable *Fields = nullptr;
    TTagKind Kind = TTagKind::tkNode;
    bool Filled = false;
    // Class's nodes may be read by the helper thread (TX3DNodeClassData::ReadOnAnyThread).
    bool AnyThread = false;
  };

public:
  explicit TXmlReader(TX3DReaderNames &Reader)
      : FReader(Reader), FNodesManager(NodesManager()), FMaxNesting(Limits().X3DMaxNestingDepth),
        FMaxNodes(Limits().X3DMaxNodes), FPlaces(GXmlPlaces)
  {
    // Placed where the reader before it is until it reads an element.
    if (FPlaces) {
      FPlaceElement = *FPlaces->Element;
      FFormerPlace = std::exchange(FPlaces->Element, &FPlaceElement);
    }
  }
  ~TXmlReader()
  {
    if (FPlaces)
      FPlaces->Element = FFormerPlace;
  }
  TXmlReader(const TXmlReader &) = delete;
  TXmlReader &operator=(const TXmlReader &) = delete;

  TX3DRootNode *Statements(const TDOMElement &Element, bool TopLevel)
  {
    TX3DNodeOwner<TX3DRootNode> Root(TX3DRootNode::Create("", FReader.BaseUrl()));
    Root->HasForceVersion = true;
    Root->ForceVersion = FReader.Version();
    if (xml_internal::RecordsKnown())
      StatementsOf<true>(Element, *Root, TopLevel);
    else
      StatementsOf<false>(Element, *Root, TopLevel);
    return Root.release();
  }

  /* The scene's children that follow those of the Scene element given to Statements: the
     second part of a text parsed in two, from First (TXMLDocument::LoadFromStreamInParts). */
  void SetRest(TDOMNode First) { FRest = First; }

  /* The containerField attribute of an element read as a node, when it has one (else its
     node's ContainerFieldForParent applies). */
  struct TContainerField {
    const char *Value = nullptr; // null: none
  };

  /* Reads the node of Element: USE, DEF and the node's content. */
  TX3DNode *ParseXMLNode(const TDOMElement &Element, TContainerField &ContainerField, bool NilIfUnresolvedUSE)
  {
    const std::string_view Tag = Element.TagNameView();
    if (xml_internal::RecordsKnown())
      return ParseXMLNode<true>(Element, Tag, SlotOfTag(Tag), ContainerField, NilIfUnresolvedUSE);
    return ParseXMLNode<false>(Element, Tag, SlotOfTag(Tag), ContainerField, NilIfUnresolvedUSE);
  }

  /* ParseXMLNode of an element whose tag name is Tag, in Slot (SlotOfTag(Tag)); Known:
     TDomReads. */
  template <bool Known>
  TX3DNode *ParseXMLNode(const TDOMElement &Element, std::string_view Tag, TClassSlot &Slot,
                         TContainerField &ContainerField, bool NilIfUnresolvedUSE)
  {
    using D = TDomReads<Known>;
    NotePlace(Element);
    ContainerField = {};
    // One walk over the attributes: USE, DEF and containerField (the first of each
    // name, null for none) found; NodeContent walks them again for the others.
    const char *Use = nullptr, *Def = nullptr, *Container = nullptr;
    Integer OwnCount = 0; // DEF and containerField attributes, for NodeContent to skip
    const TDOMAttribute Attributes = D::FirstAttribute(Element);
    for (TDOMAttribute A = Attributes; A; A = D::Next(A))
      switch (OwnAttribute(D::Name(A))) {
      case TOwnAttribute::oaUse:
        if (!Use)
          Use = D::ValueText(A);
        break;
      case TOwnAttribute::oaDef:
        if (!Def)
          Def = D::ValueText(A);
        ++OwnCount;
        break;
      case TOwnAttribute::oaContainerField:
        if (!Container)
          Container = D::ValueText(A);
        ++OwnCount;
        break;
      case TOwnAttribute::oaNone:
        break;
      }
    TX3DNode *Node = nullptr;
    if (Use) {
      // A USE reads no other attribute.
      Node = UsedNode(Use, NilIfUnresolvedUSE);
      if (!Node)
        return nullptr;
    } else {
      const std::string DefName = Def ? DecodedNodeName(Def) : std::string();
      // The name's slot loads while the node is made.
      const std::uint32_t DefHash = DefName.empty() ? 0 : FReader.Nodes().PrefetchName(DefName);
      Node = NamedNode<Known>(Element, Tag, Slot, DefName, DefHash, Attributes, OwnCount);
    }
    ContainerField.Value = Container;
    return Node;
  }

  void FieldContent(TX3DField &Field, const TDOMElement &Element)
  {
    if (auto *SF = NodeFieldAs<TSFNode>(&Field)) {
      ForEachChildElement(Element, [&](const TDOMElement &Child) {
        TContainerField ContainerField;
        TX3DNode *Node = ParseXMLNode(Child, ContainerField, true);
        if (!Node)
          return;
        if (SF->Value())
          WriteWarning("X3D",
                       "X3D XML: More than one value specified for SFNode field " + SF->DescriptiveName());
        SF->SetValue(Node);
        SF->WarningIfChildNotAllowed(Node);
        Node->FreeIfUnused();
      });
    } else if (auto *MF = NodeFieldAs<TMFNode>(&Field)) {
      ForEachChildElement(Element, [&](const TDOMElement &Child) {
        TContainerField ContainerField;
        TX3DNode *Node = ParseXMLNode(Child, ContainerField, true);
        if (!Node)
          return;
        MF->Add(Node);
        MF->WarningIfChildNotAllowed(Node);
      });
    } else
      Field.ParseXMLElement(Element, FReader);
  }

private:
  /* Statements' walk over the elements of Element into Root; Known: TDomReads. */
  template <bool Known> void StatementsOf(const TDOMElement &Element, TX3DRootNode &Root, bool TopLevel)
  {
    using D = TDomReads<Known>;
    Integer Position = 0;
    TDOMNode N = D::FirstChild(Element);
    if (TopLevel && !FHalf &&
        (FRest || (GParallelThreshold.load(std::memory_order_relaxed) >= 0 && UsableProcessors() >= 2)))
        [[unlikely]]
      N = NodesOnTwoThreads<Known>(N, Root, Position);
    for (;;) {
      for (; N; N = D::NextSibling(N)) {
        const TDOMElement Child = D::AsElement(N);
        if (!Child)
          continue;
        const std::string_view Tag = D::TagName(Child);
        // A statement's subtree is read next: its document data asked for at once.
        FReadAhead.Element(Child);
        TClassSlot &Slot = SlotOfTag(Tag);
        if (Slot.Kind != TTagKind::tkStatement || !StatementOfTag(Child, Tag, Root, Position)) {
          TContainerField ContainerField;
          TX3DNode *Node = ParseXMLNode<Known>(Child, Tag, Slot, ContainerField, false);
          Node->SetPositionInParent(Position);
          Root.AddRootNode(Node, TopLevel);
        }
        ++Position;
      }
      // The text's second part holds the rest of the scene's children.
      if (!TopLevel || !FRest)
        break;
      N = std::exchange(FRest, TDOMNode());
    }
  }

  /* The top-level node of Child (a node's tag, no statement), as Statements reads it. */
  template <bool Known> TX3DNode *TopLevelNode(const TDOMElement &Child)
  {
    const std::string_view Tag = TDomReads<Known>::TagName(Child);
    FReadAhead.Element(Child);
    TClassSlot &Slot = SlotOfTag(Tag);
    TContainerField ContainerField;
    return ParseXMLNode<Known>(Child, Tag, Slot, ContainerField, false);
  }

  /* Statements' top level from First on: when the scene's top-level children span many
     bytes, the nodes from about their middle on (up to the first statement or
     ProtoInstance) are read by the helper thread while this one reads those before, into
     Root; Position counts them. With the text parsed in two parts (FRest), this thread
     reads the first part's nodes, then the two threads share the second part's the same
     way. Whichever thread ends first takes over the end of the other's run. Answers
     where the walk goes on: after the runs read on two threads, or First when they are
     read as usual (then FRest is still to be read after First's siblings). */
  template <bool Known> TDOMNode NodesOnTwoThreads(TDOMNode First, TX3DRootNode &Root, Integer &Position)
  {
    // Nothing is scanned here: the helper finds its first node while this thread reads
    // (and stops at the first statement; this thread meets those in its own run).
    if constexpr (!Known)
      return First;
    const bool Fixed = static_cast<bool>(FRest);
    if (!First)
      return First;
    TXmlHelperThread &Helper = TXmlHelperThread::Get();
    TXmlTwoThreads Two;
    Two.First = First;
    Two.Places = FPlaces;
    Two.FirstLo = TopLevelAt(First);
    if (Fixed && First != FRest) {
      Two.FirstLast = TXmlTwoThreads::PreviousSibling(First);
      Two.SecondFirst = FRest;
      Two.Last = TXmlTwoThreads::PreviousSibling(FRest);
      Two.FirstHi = TopLevelAt(Two.FirstLast);
      Two.SecondLo = TopLevelAt(FRest);
      Two.SecondAt =
          static_cast<std::uint32_t>(std::min<std::uintptr_t>(Two.FirstHi - Two.FirstLo + 1, 0x7FFFFFFF));
    } else {
      Two.Last = TXmlTwoThreads::PreviousSibling(First);
      Two.FirstHi = TopLevelAt(Two.Last);
    }
    // The whole sequence's bytes, which its offsets must fit.
    const std::uintptr_t Bytes =
        Two.SecondFirst ? Two.SecondAt + (TopLevelAt(Two.Last) - Two.SecondLo) : Two.FirstHi - Two.FirstLo;
    const Int64 Threshold = GParallelThreshold.load(std::memory_order_relaxed);
    if (!Two.FirstLo || Two.FirstHi < Two.FirstLo || Two.SecondLo > TopLevelAt(Two.Last) ||
        Bytes >= 0x7FFFFFFF || (!Fixed && (Bytes == 0 || static_cast<Int64>(Bytes) < Threshold)))
      return First;
    Two.TakeOverMinimum = static_cast<double>(Threshold) / 16;
    // This thread's share of the bytes: as the two threads' speeds were in the last such
    // read (where they run, what else runs there). The helper starts in the second part.
    const double Share = Helper.FirstShare();
    const double Wanted = Share * static_cast<double>(Bytes);
    Two.Middle = static_cast<std::uint32_t>(
        std::clamp(Wanted, static_cast<double>(Two.SecondAt), static_cast<double>(Bytes)));
    Two.Helper.Base = TXmlPart::FirstBase;
    // What the helper's names copy (base URL, version, units), taken here: the names of
    // this thread change meanwhile.
    const TX3DReader Settings(static_cast<const TX3DReader &>(FReader));
    const Integer Depth = FReader.NestingDepth();
    Two.MainStart = std::chrono::steady_clock::now();
    std::function<void()> Job = [&Two, &Settings, Depth] { ReadOnHelper(Two, Settings, Depth); };
    if (!Helper.TryStart(Job))
      return First;
    GTwoThreadReads.fetch_add(1, std::memory_order_relaxed);
    // This thread's elements: those before Limit, claimed.
    std::uint32_t Limit = 0;
    TDOMNode Split;
    try {
      for (TDOMNode N = First; N; N = Two.Next(N)) {
        const TDOMElement Child = TXmlTwoThreads::D::AsElement(N);
        if (!Child)
          continue;
        const std::uint32_t At = Two.Offset(N);
        if (At >= Limit) {
          Limit = ClaimMore(Two, At);
          if (At >= Limit) {
            Split = N;
            break;
          }
        }
        const std::string_view Tag = TXmlTwoThreads::D::TagName(Child);
        if (IsStatementOrInstanceTag(Tag)) {
          // Read after its statements, the helper's nodes may read otherwise: this thread
          // reads them all, from here (in the second part: the walk goes on in it).
          Two.Cancelled = true;
          Helper.Wait();
          Two.FreeAll();
          if (!Two.InFirstPart(N))
            FRest = TDOMNode();
          return N;
        }
        Two.MainAt.store(At, std::memory_order_relaxed);
        TX3DNode *Node = TopLevelNode<true>(Child);
        Node->SetPositionInParent(Position);
        Root.AddRootNode(Node, true);
        ++Position;
      }
      // The end of the helper's run, when it is far from its end.
      if (Split)
        TakeTails(Two, Settings, Depth);
    } catch (...) {
      Two.Cancelled = true;
      Helper.Wait();
      Two.FreeAll();
      throw;
    }
    const double FirstSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Two.MainStart).count();
    Helper.Wait();
    // The second part is read by now, or after where the walk goes on.
    FRest = TDOMNode();
    if (!Split) {
      Two.FreeAll();
      return Split; // this thread read every top-level node (the helper took none)
    }
    NoteSpeeds(Helper, Two, Split, Bytes, FirstSeconds);
    TDOMNode ResumeAt;
    try {
      ResumeAt = JoinParts(Two, Root, Position);
    } catch (...) {
      Two.FreeAll();
      throw;
    }
    Two.FreeAll(); // the runs not joined
    if (ResumeAt && Two.InFirstPart(ResumeAt))
      FRest = Two.SecondFirst;
    return ResumeAt;
  }

  /* The runs of Two into Root in order, up to the first that ends at a statement (the
     nodes after it are read as on one thread); answers where the walk goes on. */
  TDOMNode JoinParts(TXmlTwoThreads &Two, TX3DRootNode &Root, Integer &Position)
  {
    for (auto Front = Two.Fronts.rbegin(); Front != Two.Fronts.rend(); ++Front) {
      JoinPart(*Front, Root, Position);
      if (Front->Stopped)
        return Front->ResumeAt;
    }
    JoinPart(Two.Helper, Root, Position);
    if (Two.Tails.empty() || Two.Helper.Stopped)
      return Two.Helper.ResumeAt;
    for (auto Tail = Two.Tails.rbegin(); Tail != Two.Tails.rend(); ++Tail) {
      JoinPart(*Tail, Root, Position);
      if (Tail->Stopped)
        return Tail->ResumeAt;
    }
    return Two.Tails.front().ResumeAt;
  }

  /* The calling thread's claim for its element at offset At: the offset up to which it
     claimed (At or less: none left to claim). */
  static std::uint32_t ClaimMore(TXmlTwoThreads &Two, std::uint32_t At)
  {
    std::uint64_t Word = Two.Claim.load(std::memory_order_acquire);
    for (;;) {
      const std::uint32_t Bound =
          Word & TXmlTwoThreads::Sealed ? TXmlTwoThreads::ClaimLimit(Word) : TXmlTwoThreads::Low;
      if (At >= Bound)
        return TXmlTwoThreads::Claimed(Word);
      const std::uint32_t Next =
          Bound - At <= TXmlTwoThreads::ClaimStep ? Bound : At + TXmlTwoThreads::ClaimStep;
      if (Two.Claim.compare_exchange_weak(Word, (Word & ~TXmlTwoThreads::Low) | Next,
                                          std::memory_order_acq_rel))
        return Next;
    }
  }

  /* The share of a run of Bytes left that the thread of Speed (bytes a second) takes
     over from the thread of OtherSpeed: what makes both end at once; 0 when that is
     below the minimum. */
  static double TakenBytes(const TXmlTwoThreads &Two, double Bytes, double Speed, double OtherSpeed)
  {
    if (!(Speed > 0) || !(OtherSpeed > 0) || !(Bytes > 0))
      return 0;
    const double Taken = Bytes * Speed / (Speed + OtherSpeed);
    return Taken >= Two.TakeOverMinimum && Taken > 0 ? Taken : 0;
  }

  /* The speeds of this read (bytes a second) for the next one's share. */
  static void NoteSpeeds(TXmlHelperThread &Helper, const TXmlTwoThreads &Two, TDOMNode Split,
                         std::uintptr_t Bytes, double FirstSeconds)
  {
    // This thread's bytes: its claim and the Tails; the helper's: the rest.
    const double Total = static_cast<double>(Bytes);
    double Main = static_cast<double>(Two.Offset(Split));
    if (!Two.Tails.empty() && !Two.Helper.Stopped)
      Main += Total - std::min(Total, static_cast<double>(Two.TailsFrom));
    Helper.NoteSpeeds(Main / std::max(FirstSeconds, 1e-6),
                      std::max(Total - Main, 0.0) / std::max(Two.HelperSeconds, 1e-6));
  }

  /* Takes over the end of the helper's run, when enough of it is left, and reads it as
     the Tails (on this thread, after its own run): a piece at a time, each before the
     one before, while the helper is still far from it. */
  static void TakeTails(TXmlTwoThreads &Two, const TX3DReader &Settings, Integer Depth)
  {
    using D = TXmlTwoThreads::D;
    if (!Two.HelperFirst)
      return;
    const std::uint32_t HelperFrom = Two.Offset(Two.HelperFirst);
    double Read = static_cast<double>(HelperFrom); // this thread's bytes so far
    TDOMNode Before;                               // the last piece's first (none yet)
    while (Two.Tails.size() < TXmlTwoThreads::MaxPieces) {
      std::uint64_t Word = Two.Progress.load(std::memory_order_acquire);
      const std::uint32_t At = static_cast<std::uint32_t>(Word);
      if (At == TXmlTwoThreads::Low)
        return;
      const auto Now = std::chrono::steady_clock::now();
      const double HelperSpeed = static_cast<double>(At - std::min(At, HelperFrom)) /
                                 std::chrono::duration<double>(Now - Two.HelperStart).count();
      const double Speed = Read / std::chrono::duration<double>(Now - Two.MainStart).count();
      const std::uint32_t EndAt = Two.Offset(Before ? Before : Two.Last);
      const double Taken =
          TakenBytes(Two, static_cast<double>(EndAt - std::min(EndAt, At)), Speed, HelperSpeed);
      if (!(Taken > 0))
        return;
      const double Target = static_cast<double>(EndAt) - Taken;
      // The piece's first: the first element at Target or after, past the helper's element.
      TDOMNode Tail;
      for (TDOMNode N = Before ? Two.Previous(Before) : Two.Last; N; N = Two.Previous(N))
        if (D::AsElement(N)) {
          const std::uint32_t Offset = Two.Offset(N);
          if (Offset <= At || static_cast<double>(Offset) < Target)
            break;
          Tail = N;
        }
      if (!Tail || IsStatementOrInstanceTag(D::TagName(D::AsElement(Tail))))
        return;
      const std::uint32_t TailAt = Two.Offset(Tail);
      // Made before the stop is set: once it is, the piece must be read.
      TXmlPart &Part = TXmlTwoThreads::NewPiece(Two.Tails, TXmlTwoThreads::TailsBase);
      for (;;) {
        if (static_cast<std::uint32_t>(Word) >= TailAt) {
          Two.Tails.pop_back();
          return; // the helper is there already, or its run ended
        }
        if (Two.Progress.compare_exchange_weak(Word,
                                               (std::uint64_t(TailAt) << 32) | (Word & TXmlTwoThreads::Low),
                                               std::memory_order_acq_rel))
          break;
      }
      GTakenOverRuns.fetch_add(1, std::memory_order_relaxed);
      const std::uint32_t End = Before ? EndAt : TXmlTwoThreads::Low;
      ReadPart(Two, Part, Tail, Settings, Depth, [&Two, End](TDOMNode N) { return Two.Offset(N) < End; });
      Two.TailsFrom = TailAt;
      Read += static_cast<double>(EndAt - TailAt);
      if (Part.Stopped)
        return; // the walk goes on from there after the join
      Before = Tail;
    }
  }

  /* The helper thread's job: its first node taken (TakeHelperPart), the top-level nodes
     from there up to the first statement or ProtoInstance read as the Helper run (up to
     the Tails, when the calling thread takes them over); then, when enough of the
     calling thread's claim is left, its end read as the Fronts. */
  static void ReadOnHelper(TXmlTwoThreads &Two, const TX3DReader &Main, Integer Depth)
  {
    SetThreadHelperFieldImages(true);
    Two.HelperStart = std::chrono::steady_clock::now();
    try {
      if (TakeHelperPart(Two)) {
        ReadPart(Two, Two.Helper, Two.HelperFirst, Main, Depth, [&Two](TDOMNode N) {
          // Its run ends where the calling thread's Tail starts.
          const std::uint32_t Offset = Two.Offset(N);
          std::uint64_t Word = Two.Progress.load(std::memory_order_acquire);
          for (;;) {
            if (Offset >= (Word >> 32))
              return false;
            if (Two.Progress.compare_exchange_weak(Word, (Word & ~TXmlTwoThreads::Low) | Offset,
                                                   std::memory_order_acq_rel))
              return true;
          }
        });
        Two.Progress.fetch_or(TXmlTwoThreads::Low, std::memory_order_acq_rel);
        TakeFronts(Two, Main, Depth);
      }
    } catch (...) {
      // Only a piece's entry may raise here (out of memory), before its claim was moved.
    }
    Two.Progress.fetch_or(TXmlTwoThreads::Low, std::memory_order_acq_rel);
    Two.HelperSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Two.HelperStart).count();
    ReleaseThreadNodeCreationState();
  }

  /* Takes over the end of the calling thread's claim, when enough of it is left, and
     reads it as the Fronts (on the helper thread, after its own run): a piece at a time,
     each before the one before, while the calling thread is still far from it. */
  static void TakeFronts(TXmlTwoThreads &Two, const TX3DReader &Main, Integer Depth)
  {
    using D = TXmlTwoThreads::D;
    const TXmlPart &Own = Two.Helper;
    const std::uint32_t HelperFrom = Two.Offset(Two.HelperFirst);
    const std::uint32_t OwnEnd = Own.Children.empty() ? HelperFrom : Two.Offset(Own.Children.back().Element);
    double Read = static_cast<double>(OwnEnd - std::min(OwnEnd, HelperFrom)); // this thread's bytes so far
    TDOMNode Before = Two.HelperFirst;                                        // the last piece's first
    while (Two.Fronts.size() < TXmlTwoThreads::MaxPieces && !Two.Cancelled.load(std::memory_order_relaxed)) {
      const auto Now = std::chrono::steady_clock::now();
      std::uint64_t Word = Two.Claim.load(std::memory_order_acquire);
      const std::uint32_t Bound = TXmlTwoThreads::ClaimLimit(Word); // Before's offset
      const std::uint32_t MainAt = std::min(Two.MainAt.load(std::memory_order_relaxed), Bound);
      const double Speed = Read / std::chrono::duration<double>(Now - Two.HelperStart).count();
      const double MainSpeed =
          static_cast<double>(MainAt) / std::chrono::duration<double>(Now - Two.MainStart).count();
      const double Taken = TakenBytes(Two, static_cast<double>(Bound - MainAt), Speed, MainSpeed);
      if (!(Taken > 0))
        return;
      const double Target = static_cast<double>(Bound) - Taken;
      // Back from Before to the piece's first, none claimed.
      TDOMNode Front = Before;
      for (TDOMNode N = Two.Previous(Before); N; N = Two.Previous(N))
        if (D::AsElement(N)) {
          const std::uint32_t Offset = Two.Offset(N);
          if (static_cast<double>(Offset) < Target || Offset < TXmlTwoThreads::Claimed(Word))
            break;
          Front = N;
        }
      // Made before the claim is lowered: once it is, the piece must be read.
      TXmlPart &Part = TXmlTwoThreads::NewPiece(Two.Fronts, TXmlTwoThreads::FrontsBase);
      for (;;) {
        // Past what the calling thread claimed meanwhile.
        while (Front != Before && Two.Offset(Front) < TXmlTwoThreads::Claimed(Word))
          do
            Front = Two.Next(Front);
          while (!D::AsElement(Front));
        if (Front == Before) {
          Two.Fronts.pop_back();
          return;
        }
        const std::uint64_t Sealed =
            TXmlTwoThreads::Sealed | (std::uint64_t(Two.Offset(Front)) << 32) | TXmlTwoThreads::Claimed(Word);
        if (Two.Claim.compare_exchange_weak(Word, Sealed, std::memory_order_acq_rel))
          break;
      }
      GTakenOverRuns.fetch_add(1, std::memory_order_relaxed);
      ReadPart(Two, Part, Front, Main, Depth, [&Two, Bound](TDOMNode N) { return Two.Offset(N) < Bound; });
      Read += static_cast<double>(Bound - Two.Offset(Front));
      if (Part.Stopped)
        return; // the walk goes on from there after the join
      Before = Front;
    }
  }

  /* A run of top-level nodes from From on, up to the first statement or ProtoInstance or
     the first element that Take refuses (it is asked once per element, in order), read as
     Part's children with names and a node count of its own (Main's base URL, version and
     units) and its warnings kept in Part. A child whose reading raised, made a node of a
     class that not every thread may read, USEd a name the run does not hold (or, after a
     hole, a node not DEFed since), or destroyed a node (whose names the calling thread's
     reading would have lost) is a hole. */
  template <class TTake>
  static void ReadPart(TXmlTwoThreads &Two, TXmlPart &Part, TDOMNode From, const TX3DReader &Main,
                       Integer Depth, TTake &&Take)
  {
    Part.ResumeAt = From;
    TNodeDestructionNotificationList Destructions;
    TNodeDestructionNotificationList *FormerList = nullptr;
    std::vector<TCapturedWarning> *FormerCapture = nullptr;
    bool Captured = false;
    try {
      Destructions.Add(TNodeDestructionNotification::Method<&TXmlPart::Destroyed>(&Part));
      FormerList = SetThreadNodeDestructionNotifications(&Destructions);
      FormerCapture = SetThreadWarningCapture(&Part.Warnings);
      Captured = true;
      // The warnings captured with their places, on this thread as on the calling one.
      std::optional<TXmlWarningPlaces> Places;
      std::optional<TWarningPlaceScopeOf<TXmlWarningPlaces>> PlacesScope;
      if (Two.Places) {
        Places.emplace(Two.Places->Document(), Two.Places->Url());
        PlacesScope.emplace(*Places, GXmlPlaces);
      }
      TX3DReaderNames Reader(true, Main);
      Reader.NestingDepth() = Depth;
      TXmlReader XmlReader(Reader);
      XmlReader.FHalf = &Part;
      Integer Position = Part.Base;
      using D = TXmlTwoThreads::D;
      for (TDOMNode N = From; N; N = Two.Next(N)) {
        if (Two.Cancelled.load(std::memory_order_relaxed))
          break;
        const TDOMElement Element = D::AsElement(N);
        if (!Element) {
          Part.ResumeAt = Two.Next(N);
          continue;
        }
        const std::string_view Tag = D::TagName(Element);
        if (IsStatementOrInstanceTag(Tag) ||
            Part.Children.size() >= static_cast<size_t>(TXmlPart::BaseSpan)) {
          Part.Stopped = true;
          break;
        }
        if (!Take(N))
          break;
        TXmlPart::TChild &Child = Part.Children.emplace_back();
        Child.Element = Element;
        Part.ResumeAt = Two.Next(N);
        const size_t Warnings = Part.Warnings.size(), Bindings = Part.Bindings.size();
        const Int64 Nodes = Reader.NodesCreated();
        const Integer UnknownFields = Reader.UnknownFields();
        Part.NodeDestroyed = false;
        TX3DNode *Node = nullptr;
        try {
          Node = XmlReader.TopLevelNode<true>(Child.Element);
        } catch (...) {
          Node = nullptr;
        }
        if (Node && Part.NodeDestroyed) {
          Node->FreeIfUnused();
          Node = nullptr;
        }
        if (!Node) {
          Part.Warnings.resize(Warnings);
          Part.Bindings.resize(Bindings);
          Part.HadHole = true;
          Part.Fresh.clear();
        } else {
          // Now, as on one thread: a later USE of the node sets its position again.
          Node->SetPositionInParent(Position);
          Child.Nodes = Reader.NodesCreated() - Nodes;
          Child.UnknownFields = Reader.UnknownFields() - UnknownFields;
        }
        ++Position;
        Child.Node = Node;
        Child.WarningsEnd = Part.Warnings.size();
        Child.BindingsEnd = Part.Bindings.size();
      }
    } catch (...) {
      // Only the set-up or a child's entry may raise here (out of memory): the run ends
      // there, and the walk goes on from ResumeAt after the join.
      Part.Stopped = true;
    }
    if (Captured) {
      SetThreadWarningCapture(FormerCapture);
      SetThreadNodeDestructionNotifications(FormerList);
    }
  }

  /* Part's children into Root after the nodes before them (Position counts them): the
     part's warnings and bindings in the order of a read on one thread; a hole, or a child
     past the node limit, read here. */
  void JoinPart(TXmlPart &Part, TX3DRootNode &Root, Integer &Position)
  {
    // The position of the part's first child.
    const Integer JoinPosition = Position;
    size_t I = 0;
    try {
      size_t Warning = 0, Binding = 0;
      // The names' slots in this thread's large table are asked for a few bindings ahead
      // (each binding's once, in order: Prefetched is the first not asked for).
      constexpr size_t PrefetchAhead = 8;
      TX3DNodeNames &Names = FReader.Nodes();
      size_t Prefetched = 0;
      // The part's nodes may lie in the other processor's cache: those that AddRootNode
      // reads and changes are asked for a few children ahead.
      constexpr size_t NodesAhead = 6;
      for (size_t K = 0; K < std::min(NodesAhead, Part.Children.size()); ++K)
        PrefetchNode(Part.Children[K].Node);
      for (; I < Part.Children.size(); ++I) {
        if (I + NodesAhead < Part.Children.size())
          PrefetchNode(Part.Children[I + NodesAhead].Node);
        TXmlPart::TChild &Child = Part.Children[I];
        TX3DNode *Node = Child.Node;
        if (Node && FReader.NodesCreated() + Child.Nodes <= FMaxNodes) {
          // The part's warnings and bindings, in the order of a read on one thread.
          for (; Binding < Child.BindingsEnd; ++Binding) {
            for (Prefetched = std::max(Prefetched, Binding);
                 Prefetched < std::min(Binding + PrefetchAhead + 1, Part.Bindings.size()); ++Prefetched)
              Part.Bindings[Prefetched].Hash = Names.PrefetchName(Part.Bindings[Prefetched].Name);
            const TXmlPart::TBinding &B = Part.Bindings[Binding];
            for (; Warning < B.WarningAt; ++Warning)
              WriteCapturedWarning(Part.Warnings[Warning]);
            if (B.Rebound) {
              std::vector<TCapturedWarning> Written;
              std::vector<TCapturedWarning> *const Former = SetThreadWarningCapture(&Written);
              try {
                Names.BindRecord(B.Node, true, B.Name, B.Hash);
              } catch (...) {
                SetThreadWarningCapture(Former);
                throw;
              }
              SetThreadWarningCapture(Former);
            } else
              Names.BindRecord(B.Node, true, B.Name, B.Hash);
          }
          for (; Warning < Child.WarningsEnd; ++Warning)
            WriteCapturedWarning(Part.Warnings[Warning]);
          FReader.CountNodesUnchecked(Child.Nodes);
          FReader.CountUnknownFields(Child.UnknownFields);
          Child.Node = nullptr;
          // Still at the part's top-level position (a later USE inside a node gave it
          // that node's): in its place among the scene's.
          const Integer At = Node->PositionInParent();
          if (At >= Part.Base && At - Part.Base < TXmlPart::BaseSpan)
            Node->SetPositionInParent(At - Part.Base + JoinPosition);
          Root.AddRootNode(Node, true);
        } else {
          // A hole, or past the node limit: read here, as on one thread.
          Warning = std::max(Warning, Child.WarningsEnd);
          Binding = std::max(Binding, Child.BindingsEnd);
          if (Node) {
            Child.Node = nullptr;
            Node->FreeIfUnused();
          }
          Node = TopLevelNode<true>(Child.Element);
          Node->SetPositionInParent(Position);
          Root.AddRootNode(Node, true);
        }
        ++Position;
      }
    } catch (...) {
      Part.FreeFrom(I);
      throw;
    }
  }

  /* The helper's first node: the first top-level element from Two.Middle on (not the
     sequence's first) that the calling thread has not claimed, with Two.Claim sealed
     there (HelperFirst set); false when none is left. */
  static bool TakeHelperPart(TXmlTwoThreads &Two)
  {
    using D = TXmlTwoThreads::D;
    TDOMNode N = Two.SecondFirst ? Two.SecondFirst : Two.Next(Two.First);
    for (std::uint32_t Index = 0; N && (!D::AsElement(N) || Two.Offset(N) < Two.Middle); N = Two.Next(N))
      if ((++Index & 255) == 0 && Two.Cancelled.load(std::memory_order_relaxed))
        return false;
    std::uint64_t Word = Two.Claim.load(std::memory_order_acquire);
    for (;;) {
      // Past the calling thread's claim.
      for (; N && (!D::AsElement(N) || Two.Offset(N) < TXmlTwoThreads::Claimed(Word)); N = Two.Next(N)) {
      }
      if (!N)
        return false;
      // Set before the seal: the calling thread reads it once it sees the seal.
      Two.HelperFirst = N;
      if (Two.Claim.compare_exchange_strong(Word,
                                            TXmlTwoThreads::Sealed | (std::uint64_t(Two.Offset(N)) << 32) |
                                                TXmlTwoThreads::Claimed(Word),
                                            std::memory_order_acq_rel))
        return true;
    }
  }

  /* A run's record of a DEF binding of Node (FHalf is set). */
  [[gnu::noinline]] void HalfBinding(TX3DNode *Node, const std::string &Name)
  {
    bool Finished;
    TX3DNode *Former = FReader.Nodes().Bound(Name, Finished);
    if (FHalf->HadHole) {
      // A name that a hole may have bound: the warning about the rebinding names the
      // node bound last.
      if (Former && Former != Node && FHalf->Fresh.count(Former) == 0)
        throw TXmlHole{};
      FHalf->Fresh.insert(Node);
    }
    FHalf->Bindings.push_back({Node, Name, FHalf->Warnings.size(), Former && Former != Node});
  }

  /* The node that the USE attribute Use names; null (with a warning) when it names none
     or a node being read and NilIfUnresolvedUSE, else that raises. */
  [[gnu::noinline]] TX3DNode *UsedNode(std::string_view Use, bool NilIfUnresolvedUSE)
  {
    const std::string UseName = DecodedNodeName(Use);
    bool Finished = false;
    TX3DNode *Node = FReader.Bound(UseName, Finished, true);
    if (FHalf && (!Node || (FHalf->HadHole && FHalf->Fresh.count(Node) == 0))) [[unlikely]]
      throw TXmlHole{};
    std::string Error;
    if (Node && !Finished)
      Error = FormatWithDot("Cycles in VRML/X3D graph: USE clause inside node \"%s\" refers to the same node",
                            {UseName});
    else if (!Node)
      Error =
          FormatWithDot("Incorrect USE clause: node name \"%s\" undefined (possibly the USE clause appears "
                        "before the DEF for this node name)",
                        {UseName});
    if (Error.empty())
      return Node;
    if (!NilIfUnresolvedUSE)
      throw EX3DXmlNotAllowedError(Error);
    WriteWarning("X3D", Error);
    return nullptr;
  }

  /* Statement for a tag of one of the statements' first letters. */
  [[gnu::noinline]] bool StatementOfTag(const TDOMElement &Element, std::string_view Tag, TX3DNode &Parent,
                                        Integer Position)
  {
    NotePlace(Element);
    if (NameIs(Tag, "ProtoDeclare") || NameIs(Tag, "ExternProtoDeclare")) {
      std::unique_ptr<TX3DPrototypeBase> Proto;
      if (NameIs(Tag, "ProtoDeclare"))
        Proto = std::make_unique<TX3DPrototype>();
      else
        Proto = std::make_unique<TX3DExternalPrototype>();
      Proto->SetPositionInParent(Position);
      {
        // A prototype holds a body of statements: one level, as a node.
        TXmlNesting Nesting(FReader.NestingDepth(), FMaxNesting);
        Proto->ParseXML(Element, FReader);
      }
      Parent.AddPrototype(Proto.release());
    } else if (NameIs(Tag, "ROUTE")) {
      auto Route = std::make_unique<TX3DRoute>();
      Route->SetPositionInParent(Position);
      Route->ParseXML(Element, FReader);
      Parent.AddRoute(Route.release());
    } else if (NameIs(Tag, "IMPORT")) {
      auto Import = std::make_unique<TX3DImport>();
      Import->SetPositionInParent(Position);
      if (Import->ParseXML(Element, FReader))
        Parent.AddImport(Import.release());
    } else if (NameIs(Tag, "EXPORT")) {
      auto *Export = new TX3DExport();
      Export->SetPositionInParent(Position);
      Parent.AddExport(Export);
      Export->ParseXML(Element, FReader);
    } else
      return false;
    return true;
  }

  /* The node of Element, whose first attribute is Attributes, OwnCount of them DEF or
     containerField. NameHash: PrefetchName of a NodeName not empty. */
  template <bool Known>
  [[gnu::always_inline]] TX3DNode *
  NamedNode(const TDOMElement &Element, std::string_view Tag, TClassSlot &Slot, const std::string &NodeName,
            std::uint32_t NameHash, TDOMAttribute Attributes, Integer OwnCount)
  {
    // The helper thread reads the nodes of some classes only: another makes a hole.
    if (FHalf && !Slot.AnyThread) [[unlikely]]
      throw TXmlHole{};
    TXmlNesting Nesting(FReader.NestingDepth(), FMaxNesting);
    CountNode();
    if (Slot.Kind == TTagKind::tkProtoInstance)
      return ProtoInstance(Element, NodeName);
    const TX3DNodeClass Class = Slot.Class;
    TX3DNode *Node = nullptr;
    TX3DReaderNames::TFieldTable *Fields = nullptr;
    if (Class) {
      Node = Slot.Create ? Slot.Create(NodeName, FReader.BaseUrl())
                         : CreateX3DNode(Class, NodeName, FReader.BaseUrl());
      // The field table of the class, learnt from its first node and kept with the tag:
      // the node's field lookups need no lookup of its class. (Read before the content:
      // a child's tag may take the slot over.)
      if (!Slot.Fields)
        Slot.Fields = &FReader.NodeMade(*Node);
      Fields = Slot.Fields;
    } else
      Node = UnknownNode(Element, Tag, NodeName);
    try {
      if (FHalf && !NodeName.empty()) [[unlikely]]
        HalfBinding(Node, NodeName);
      const size_t Record = FReader.Nodes().BindRecord(Node, false, NodeName, NameHash);
      if (Fields)
        NodeContent<Known>(*Node, *Fields, Element, Attributes, OwnCount);
      if (!NodeName.empty())
        FReader.Nodes().BindFinished(Node, NodeName, Record);
    } catch (...) {
      Node->FreeIfUnused();
      throw;
    }
    return Node;
  }

  /* The node of an element whose tag names no node class, keeping its content. */
  [[gnu::noinline]] TX3DNode *UnknownNode(const TDOMElement &Element, std::string_view Tag,
                                          const std::string &NodeName)
  {
    auto *Unknown = TX3DUnknownNode::CreateUnknown(NodeName, FReader.BaseUrl(), std::string(Tag));
    KeepUnknownContent(*Unknown, Element);
    WriteWarning("X3D", "Unknown X3D node type \"" + std::string(Tag) + "\"");
    return Unknown;
  }

  TX3DNode *ProtoInstance(const TDOMElement &Element, const std::string &NodeName)
  {
    std::string ProtoName;
    if (!Element.AttributeString("name", ProtoName))
      throw EX3DXmlError("<ProtoInstance> doesn't specify \"name\" of the prototype");
    TX3DPrototypeBase *Proto = FReader.Prototypes().Bound(ProtoName);
    if (!Proto)
      throw EX3DXmlError(
          FormatWithDot("<ProtoInstance> specifies unknown prototype name \"%s\"", {ProtoName}));
    TX3DNode *Node = CreatePrototypeInstance(*Proto, NodeName, FReader);
    TX3DNode *Result = Node;
    try {
      FReader.Nodes().Bind(Node, false, NodeName);
      Integer Counter = 0;
      ForEachChildElement(Element, [&](const TDOMElement &Child) {
        const std::string Tag = Child.TagNameUtf8();
        if (Tag == "fieldValue") {
          std::string Name;
          if (!Child.AttributeString("name", Name)) {
            WriteWarning("X3D", "X3D XML: missing \"name\" attribute for <fieldValue> element");
            return;
          }
          TX3DField *Field = Node->FieldByName(Name, false);
          if (!Field) {
            if (Node->EventByName(Name, false))
              WriteWarningFormat(
                  "X3D",
                  "X3D XML: <fieldValue> references an event name \"%s\". This is invalid, as only "
                  "fields (not events) can have values assigned at prototype instantiation. Consider "
                  "changing prototype definition to use \"inputOutput\" or \"initializeOnly\" instead.",
                  {Name});
            else
              WriteWarningFormat("X3D", "X3D XML: <fieldValue> references unknown field name \"%s\"", {Name});
            return;
          }
          std::string Value;
          {
            TParentGuard Parent(FReader, Node);
            if (Child.AttributeString("value", Value))
              Field->ParseXMLAttribute(Value, FReader);
            else
              FieldContent(*Field, Child);
          }
          Field->SetPositionInParent(Counter);
        } else if (Tag == "IS")
          IsElement(*Node, Child, Counter);
        else
          WriteWarningFormat(
              "X3D",
              "X3D XML: only <fieldValue> or <IS> elements expected in prototype instantiation, but "
              "\"%s\" found",
              {Tag});
        ++Counter;
      });
      Result = ExpandPrototypeInstance(*Node, FReader);
      FReader.Nodes().Bind(Result, true, NodeName);
    } catch (...) {
      Node->FreeIfUnused();
      throw;
    }
    return Result;
  }

  void IsElement(TX3DNode &Node, const TDOMElement &Element, Integer &Counter)
  {
    ForEachChildElement(Element, [&](const TDOMElement &Child) {
      if (Child.TagNameUtf8() != "connect") {
        WriteWarning("X3D", "Only <connect> elements are allowed inside <IS> element");
        return;
      }
      std::string NodeField, ProtoField;
      if (!Child.AttributeString("nodeField", NodeField)) {
        WriteWarning("X3D", "Missing \"nodeField\" inside <connect> element");
        return;
      }
      if (!Child.AttributeString("protoField", ProtoField)) {
        WriteWarning("X3D", "Missing \"protoField\" inside <connect> element");
        return;
      }
      TX3DFieldOrEvent *Target = Node.FieldOrEventByName(NodeField, false);
      if (!Target) {
        WriteWarningFormat(
            "X3D", "<connect> element \"nodeField\" doesn't indicate any known field/event name: \"%s\"",
            {NodeField});
        return;
      }
      Target->AddIsClauseName(ProtoField);
      Target->SetPositionInParent(Counter);
      ++Counter;
    });
  }

  /* Restores Reader.ParentNode at the end of a scope. */
  class TParentGuard {
  public:
    TParentGuard(TX3DReaderNames &Reader, TX3DNode *Node) : FReader(Reader), FOld(Reader.ParentNode())
    {
      Reader.SetParentNode(Node);
    }
    ~TParentGuard() { FReader.SetParentNode(FOld); }
    TParentGuard(const TParentGuard &) = delete;
    TParentGuard &operator=(const TParentGuard &) = delete;

  private:
    TX3DReaderNames &FReader;
    TX3DNode *FOld;
  };

  /* Element's content: its attributes from Attributes (its first) on but DEF and
     containerField (OwnCount of them; no USE), then its children. Fields is the field
     table of the node's class, for all of the node's field lookups. */
  template <bool Known>
  [[gnu::always_inline]] void NodeContent(TX3DNode &Node, TX3DReaderNames::TFieldTable &Fields,
                                          const TDOMElement &Element, TDOMAttribute Attributes,
                                          Integer OwnCount)
  {
    TParentGuard Parent(FReader, &Node);
    Integer Position = 0;
    using D = TDomReads<Known>;
    for (TDOMAttribute A = Attributes; A; A = D::Next(A)) {
      const char *const NameText = D::Name(A);
      if (OwnCount > 0 && OwnAttribute(NameText) != TOwnAttribute::oaNone) {
        --OwnCount;
        continue;
      }
      const std::string_view Name = NameText;
      if (TX3DField *Field = FReader.FieldIn(Fields, Node, Name)) {
        Field->ParseXMLAttribute(D::Value(A), FReader);
        Field->SetPositionInParent(Position);
        ++Position;
      } else
        UnknownAttribute(Node, Name);
    }
    bool HasCData = false;
    for (TDOMNode N = D::FirstChild(Element); N; N = D::NextSibling(N))
      if (const TDOMElement Child = D::AsElement(N)) {
        // A child past what was asked for (a large subtree's) asks for its own.
        FReadAhead.Element(Child);
        ChildElement<Known>(Node, Fields, Child, Position);
        ++Position;
      } else if (N.NodeType() == ntCDataSection)
        HasCData = true;
    if (HasCData)
      CDataContent(Node, Element);
    Node.AfterParse(FReader);
  }

  [[gnu::noinline]] void UnknownAttribute(const TX3DNode &Node, std::string_view Name)
  {
    FReader.CountUnknownField();
    WriteWarning("X3D", "Unknown X3D field name (unhandled X3D XML attribute) \"" + std::string(Name) +
                            "\" in node \"" + Node.X3DType() + "\"");
  }

  /* The CDATA sections of Element, joined, into Node. */
  [[gnu::noinline]] void CDataContent(TX3DNode &Node, const TDOMElement &Element)
  {
    std::string CData;
    for (TDOMNode N = Element.FirstChild(); N; N = N.NextSibling())
      if (N.NodeType() == ntCDataSection)
        CData += N.NodeValueView();
    // Script and shader nodes keep their code in "url".
    if (TMFString *Url = Node.CDataField())
      Url->Items().Add(CData);
    else
      WriteWarningFormat("X3D", "X3D node %s doesn't allow CDATA section, but it's specified",
                         {Node.X3DType()});
  }

  template <bool Known>
  [[gnu::always_inline]] void ChildElement(TX3DNode &Node, TX3DReaderNames::TFieldTable &Fields,
                                           const TDOMElement &Child, Integer Position)
  {
    const std::string_view Tag = TDomReads<Known>::TagName(Child);
    TClassSlot &Slot = SlotOfTag(Tag);
    if (Slot.Kind != TTagKind::tkNode && Slot.Kind != TTagKind::tkProtoInstance &&
        OtherChildElement(Node, Child, Tag, Slot.Kind, Position))
      return;
    TContainerField Container;
    TX3DNode *ChildNode = ParseXMLNode<Known>(Child, Tag, Slot, Container, true);
    if (!ChildNode)
      return;
    ChildNode->SetPositionInParent(Position);
    // The containerField named by the attribute, else the node's interned one, whose
    // text only the rare paths below read (the lookup goes by its address).
    std::string_view Attribute;
    const std::string *Interned = nullptr;
    TX3DField *Target;
    if (Container.Value) {
      Attribute = Container.Value;
      Target = FReader.FieldIn(Fields, Node, Attribute);
    } else {
      try {
        Interned = &ChildNode->ContainerFieldForParent(FReader.Version(), FReader.ParentNode());
      } catch (...) {
        ChildNode->FreeIfUnused();
        throw;
      }
      Target = FReader.FieldInInterned(Fields, Node, *Interned);
    }
    const auto ContainerField = [&] { return Interned ? std::string_view(*Interned) : Attribute; };
    if (!Target && !ChildNode->DefaultContainerField().empty() &&
        ChildNode->DefaultContainerField() != ContainerField())
      Target = DefaultContainerTarget(Node, Fields, *ChildNode, ContainerField());
    if (auto *SF = NodeFieldAs<TSFNode>(Target)) {
      if (SF->Value())
        WarnSFNodeValues(*SF);
      SF->SetPositionInParent(Position);
      SF->SetValue(ChildNode);
      SF->WarningIfChildNotAllowed(ChildNode);
    } else if (auto *MF = NodeFieldAs<TMFNode>(Target)) {
      // The list sits where its first element was.
      if (MF->PositionInParent() == -1)
        MF->SetPositionInParent(Position);
      MF->Add(ChildNode);
      MF->WarningIfChildNotAllowed(ChildNode);
    } else
      WarnNoNodeField(Node, *ChildNode, Target, ContainerField());
    ChildNode->FreeIfUnused();
  }

  /* ChildElement for a tag of a kind other than a node: false when it is read as a node
     after all. */
  [[gnu::noinline]] bool OtherChildElement(TX3DNode &Node, const TDOMElement &Child, std::string_view Tag,
                                           TTagKind Kind, Integer Position)
  {
    switch (Kind) {
    case TTagKind::tkIS: {
      Integer Counter = Position;
      IsElement(Node, Child, Counter);
      return true;
    }
    case TTagKind::tkStatement:
      return StatementOfTag(Child, Tag, Node, Position);
    case TTagKind::tkField: {
      auto Declaration = std::make_unique<TX3DInterfaceDeclaration>(&Node);
      Declaration->ParseXML(Child, FReader, true);
      Declaration->SetPositionInParent(Position);
      if (Node.HasInterfaceDeclarations().Contains(Declaration->AccessType()))
        Node.AddInterfaceDeclaration(std::move(Declaration));
      else
        WriteWarning("X3D", "X3D XML: specified <field> inside node, but this node doesn't allow interface "
                            "declaration with such accessType");
      return true;
    }
    default:
      return false;
    }
  }

  /* The field of Node named by ChildNode's default containerField, for a containerField
     that names none (with a warning when it is found). */
  [[gnu::noinline]] TX3DField *DefaultContainerTarget(TX3DNode &Node, TX3DReaderNames::TFieldTable &Fields,
                                                      const TX3DNode &ChildNode,
                                                      std::string_view ContainerField)
  {
    TX3DField *Target = FReader.FieldIn(Fields, Node, ChildNode.DefaultContainerField());
    if (Target)
      WriteWarning("X3D", "X3D XML: containerField indicated unknown field name (\"" +
                              std::string(ContainerField) + "\" by node \"" + ChildNode.X3DType() +
                              "\" inside node \"" + Node.X3DType() +
                              "\"), using the default containerField value \"" +
                              ChildNode.DefaultContainerField() + "\" succeeded");
    return Target;
  }

  [[gnu::noinline]] static void WarnSFNodeValues(const TSFNode &Field)
  {
    WriteWarning("X3D", "X3D XML: More than one value specified for SFNode field " + Field.DescriptiveName());
  }

  /* The warning for a child node whose containerField names Target, not a node field
     (Target null: no field). */
  [[gnu::noinline]] void WarnNoNodeField(const TX3DNode &Node, const TX3DNode &ChildNode,
                                         const TX3DField *Target, std::string_view ContainerField)
  {
    if (Target)
      WriteWarning("X3D", "X3D field \"" + std::string(ContainerField) +
                              "\" is not SFNode or MFNode, but a node value (XML "
                              "element) is specified");
    else {
      FReader.CountUnknownField();
      WriteWarning("X3D", "Unknown X3D field name (indicated by containerField value) \"" +
                              std::string(ContainerField) + "\" by node \"" + ChildNode.DescriptiveName() +
                              "\" inside node \"" + Node.DescriptiveName() + "\"");
    }
  }

  void CountNode()
  {
    if (FReader.NodesCreated() >= FMaxNodes)
      throw EX3DXmlError(FormatWithDot("More than %d nodes in one file (Limits().X3DMaxNodes)", {FMaxNodes}));
    FReader.CountNodeUnchecked();
  }

  /* The element's tag in a small direct-mapped cache (a file names few node types, the
     reader's version is fixed): its kind and node class, filled when the slot takes the
     tag. */
  [[gnu::always_inline]] TClassSlot &SlotOfTag(std::string_view Tag)
  {
    const size_t Hash = Tag.empty() ? 0 : Tag.size() * 7 + size_t(Tag[0]) + size_t(Tag.back()) * 3;
    TClassSlot &Slot = FClassSlots[Hash % std::size(FClassSlots)];
    if (!Slot.Filled || !SameShortText(Slot.Tag, Tag)) [[unlikely]]
      FillSlot(Slot, Tag);
    return Slot;
  }

  [[gnu::noinline]] void FillSlot(TClassSlot &Slot, std::string_view Tag)
  {
    Slot.Tag.assign(Tag);
    Slot.Class = FNodesManager ? FNodesManager->FindClassByX3DType(Tag, FReader.Version()) : nullptr;
    const TX3DNodeClassData *Data = Slot.Class ? Slot.Class->ClassData<TX3DNodeClassData>() : nullptr;
    Slot.Create = Data ? Data->Create : nullptr;
    Slot.Fields = nullptr;
    Slot.AnyThread = Slot.Class && X3DNodeClassData(Slot.Class).ReadOnAnyThread;
    // Every statement tag starts with an upper-case letter of these and is 5 (ROUTE), 6
    // (IMPORT, EXPORT), 12 (ProtoDeclare) or 18 (ExternProtoDeclare) bytes long.
    constexpr std::uint32_t StatementLengths = (1u << 5) | (1u << 6) | (1u << 12) | (1u << 18);
    if (NameIs(Tag, "IS"))
      Slot.Kind = TTagKind::tkIS;
    else if (NameIs(Tag, "field"))
      Slot.Kind = TTagKind::tkField;
    else if (NameIs(Tag, "ProtoInstance"))
      Slot.Kind = TTagKind::tkProtoInstance;
    else if (Tag.size() < 32 && ((StatementLengths >> Tag.size()) & 1) &&
             (Tag[0] == 'P' || Tag[0] == 'E' || Tag[0] == 'R' || Tag[0] == 'I'))
      Slot.Kind = TTagKind::tkStatement;
    else
      Slot.Kind = TTagKind::tkNode;
    Slot.Filled = true;
  }

  /* Element is where the read's warnings are placed from now on (when places are kept):
     the element last begun, so that a node's warnings after its children are placed at
     the last child, and an error at the element read when it failed. */
  void NotePlace(const TDOMElement &Element) { FPlaceElement = Element; }

  TX3DReaderNames &FReader;
  // Read once for the reader: the nodes manager, Limits().X3DMaxNestingDepth and
  // Limits().X3DMaxNodes.
  TNodesManager *const FNodesManager;
  const Integer FMaxNesting;
  const Integer FMaxNodes;
  TClassSlot FClassSlots[32];
  // The document data asked for by the walk's elements.
  TXMLReadAhead FReadAhead;
  // Set in the helper thread's reader: its record of the second half.
  TXmlPart *FHalf = nullptr;
  // The first of the scene's children in the second part of a text parsed in two (null:
  // none, or read).
  TDOMNode FRest;
  // The element last begun, the place of the read's warnings when they are placed
  // (FPlaces's Element meanwhile; the one before comes back after).
  TDOMNode FPlaceElement;
  TXmlWarningPlaces *const FPlaces;
  const TDOMNode *FFormerPlace = nullptr;
};

/* The version attribute: at least two integer parts; below 3 reads as X3D 4.1. */
TX3DVersion ReadVersion(const TDOMElement &X3D)
{
  std::string Text;
  if (!X3D.AttributeString("version", Text)) {
    WriteWarningFormat("X3D", "Missing X3D version number, assuming %d.%d",
                       {X3DVersion.Major, X3DVersion.Minor});
    return X3DVersion;
  }
  const size_t Dot = Text.find('.');
  if (Dot == std::string::npos)
    throw EX3DXmlError(
        FormatWithDot("Invalid X3D version number, expected at least 2 components: \"%s\"", {Text}));
  const size_t Dot2 = Text.find('.', Dot + 1);
  TX3DVersion Result;
  const auto Part = [&Text](size_t Start, size_t End) {
    Integer Value = 0;
    const char *First = Text.data() + Start;
    const char *Last = Text.data() + std::min(End, Text.size());
    const auto [Ptr, Error] = std::from_chars(First, Last, Value);
    if (Error != std::errc() || Ptr != Last)
      throw EX3DXmlError(FormatWithDot("Invalid X3D version number: \"%s\"", {Text}));
    return Value;
  };
  Result.Major = Part(0, Dot);
  Result.Minor = Part(Dot + 1, Dot2);
  if (Result.Major < 3) {
    WriteWarningFormat("X3D", "X3D version number too low (%d.%d)", {Result.Major, Result.Minor});
    return X3DVersion;
  }
  return Result;
}

void ReadHead(const TDOMElement &X3D, TX3DRootNode &Root, TX3DReaderNames &Reader)
{
  if (!X3D.AttributeString("profile", Root.Profile))
    WriteWarning("X3D", "X3D \"profile\" attribute missing");
  const TDOMElement Head = X3D.ChildElement("head", false);
  if (!Head)
    return;
  ForEachChildElement(Head, [&](const TDOMElement &E) {
    const std::string Tag = E.TagNameUtf8();
    if (Tag == "meta")
      Root.Meta.SetValue(E.AttributeStringDef("name", ""), E.AttributeStringDef("content", ""));
    else if (Tag == "component") {
      std::string Name;
      if (E.AttributeString("name", Name))
        Root.Components.SetValue(Name, E.AttributeIntegerDef("level", 1));
      else
        WriteWarning("X3D", "X3D XML: <component> element without required \"name\" attribute");
    } else if (Tag == "unit") {
      std::string Category, Name;
      Extended Factor = 1;
      if (E.AttributeString("category", Category) && E.AttributeString("name", Name) &&
          E.AttributeFloat("conversionFactor", Factor))
        Reader.UnitConversion(Category, Name, Factor);
      else
        WriteWarning("X3D", "Missing <unit> category");
    } else
      WriteWarningFormat("X3D", "X3D XML: unrecognized element \"%s\" in <head>", {Tag});
  });
  Root.Scale = ExtendedToSingle(Reader.LengthConversionFactor());
}

} // namespace

Int64 X3DXmlParallelThreshold()
{
  return GParallelThreshold.load(std::memory_order_relaxed);
}

void SetX3DXmlParallelThreshold(Int64 Bytes)
{
  GParallelThreshold.store(Bytes, std::memory_order_relaxed);
}

bool X3DXmlWarningPlaces()
{
  return GWarningPlaces.load(std::memory_order_relaxed);
}

void SetX3DXmlWarningPlaces(bool Value)
{
  GWarningPlaces.store(Value, std::memory_order_relaxed);
}

Int64 X3DXmlTwoThreadReads()
{
  return GTwoThreadReads.load(std::memory_order_relaxed);
}

Int64 X3DXmlTwoPartParses()
{
  return GTwoPartParses.load(std::memory_order_relaxed);
}

Int64 X3DXmlTakenOverRuns()
{
  return GTakenOverRuns.load(std::memory_order_relaxed);
}

TX3DRootNode *ParseXMLStatements(const TDOMElement &Element, TX3DReaderNames &Reader)
{
  TXmlReader XmlReader(Reader);
  return XmlReader.Statements(Element, false);
}

void ParseXMLFieldContent(TX3DField &Field, const TDOMElement &Element, TX3DReaderNames &Reader)
{
  TXmlReader XmlReader(Reader);
  XmlReader.FieldContent(Field, Element);
}

namespace {
/* The bytes read from Stream so far, or 0 when it cannot tell (a pipe). */
Int64 BytesReadFrom(TStream &Stream)
{
  try {
    return Stream.Position();
  } catch (const std::exception &) {
    return 0;
  }
}
} // namespace

TX3DRootNode *LoadX3DXmlFromStream(TStream &Stream, const std::string &BaseUrl)
{
  // Inline loads of this document (and of the documents it loads) count together.
  const TX3DLoadBudgetScope LoadBudget;
  // A large text is parsed in two parts at once: the scene's children of the second part
  // (in Rest) follow those of the first.
  TXMLDocument Document, Rest;
  TXMLParts Parts;
  Int64 TextBytes = 0; // what prototype expansions may grow from
  // Warnings placed: the text kept, so parsed whole (the walk keeps its elements).
  const bool Placed = GWarningPlaces.load(std::memory_order_relaxed);
  Document.SetKeepText(Placed);
  try {
    // The walk below bounds its own nesting (TXmlNesting) and recurses only there.
    const Int64 Threshold = GParallelThreshold.load(std::memory_order_relaxed);
    if (!Placed && Threshold >= 0 && UsableProcessors() >= 2) {
      // The text is split by the threads' parsing speeds, the nodes by their reading
      // speeds: the helper's nodes start in the second part where FirstShare puts them.
      const TXmlHelperThread *const Made = TXmlHelperThread::IfMade();
      TXmlHelperRunner Runner;
      Parts =
          Document.LoadFromStreamInParts(Stream, Threshold, Made ? Made->ParseShare() : 0.5, Runner, Rest);
      if (Parts.Second > 0)
        TXmlHelperThread::Get().NoteParseSpeeds(
            static_cast<double>(Parts.First) / std::max(Parts.FirstSeconds, 1e-6),
            static_cast<double>(Parts.Second) / std::max(Parts.SecondSeconds, 1e-6));
    } else
      Document.LoadFromStream(Stream, TXMLNestingBound::nbCaller);
    TextBytes = BytesReadFrom(Stream);
  } catch (EDataError &E) {
    E.SetUrlWhenUnknown(BaseUrl);
    throw;
  }
  const TDOMElement X3D = Document.DocumentElement();
  TXmlWarningPlaces Places(Document, BaseUrl);
  Places.Head = X3D;
  std::optional<TWarningPlaceScopeOf<TXmlWarningPlaces>> PlacesScope;
  if (Placed)
    PlacesScope.emplace(Places, GXmlPlaces);
  if (!X3D || X3D.TagNameUtf8() != "X3D")
    throw ECheckFailed("Root element of X3D file must be <X3D>");
  const TX3DVersion Version = ReadVersion(X3D);
  const TDOMElement Scene = X3D.ChildElement("Scene", true);
  // Freed after the reader: a node freed while the reader's names live makes them index
  // every named node by node, to find its records.
  const auto Header = std::unique_ptr<TX3DRootNode, TX3DNodeFreer>(TX3DRootNode::Create("", BaseUrl));
  TX3DReaderNames Reader(true, BaseUrl, Version);
  Reader.NoteTextRead(TextBytes);
  TX3DNodeOwner<TX3DRootNode> Root;
  {
    TXmlReader XmlReader(Reader);
    if (Parts.Second > 0) {
      GTwoPartParses.fetch_add(1, std::memory_order_relaxed);
      XmlReader.SetRest(Rest.DocumentNode().FirstChild());
    }
    try {
      // The head's units change how the scene is read: read it first.
      ReadHead(X3D, *Header, Reader);
      Root.reset(XmlReader.Statements(Scene, true));
    } catch (EDataError &E) {
      // The element read when it failed.
      if (Placed && !E.Position().Known())
        if (const TWarningPlace At = Places.WarningPlace(); At.Known())
          E.SetPosition(TDataPosition::AtLine(At.Line, At.Column));
      E.SetUrlWhenUnknown(BaseUrl);
      throw;
    }
    Root->Profile = Header->Profile;
    Root->Components.Assign(Header->Components);
    Root->Meta.Assign(Header->Meta);
    Root->Scale = Header->Scale;
  }
  Reader.ExtractNames(Root->PrototypeNames, Root->ExportedNames, Root->ImportedNames);
  Root->UnknownFields = Reader.UnknownFields();
  return Root.release();
}

TX3DRootNode *LoadX3DXmlFromString(const std::string &Contents, const std::string &BaseUrl)
{
  TStringStream Stream(Contents);
  return LoadX3DXmlFromStream(Stream, BaseUrl);
}

} // namespace zelmar
