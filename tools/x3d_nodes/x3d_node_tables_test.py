#!/usr/bin/env python3
"""Tests of x3d_node_tables.py: the generated C++ for each table option, and the
errors of malformed tables. Run: x3d_node_tables_test.py (exit status 0 on success)."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x3d_node_tables as gen  # noqa: E402


def generate(text):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "sample.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        table = gen.parse_table(path)
        return gen.generate(table, path)


class Options(unittest.TestCase):
    def test_abstract_node_has_abstract_class_info_and_is_not_registered(self):
        h, c = generate("register RegisterSample\n"
                        "node X3DSampleNode TAbstractSampleNode : TAbstractNode  abstract\n"
                        "  field enabled SFBool inputOutput TRUE chNone\n"
                        "node Sample TSampleNode : TAbstractSampleNode\n")
        self.assertIn('ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractSampleNode, TAbstractNode, "X3DSampleNode")', c)
        self.assertIn("void TAbstractSampleNode::CreateFieldsAndEvents()", c)
        self.assertIn("      TSampleNode::StaticClass()});", c)
        self.assertNotIn("TAbstractSampleNode::StaticClass()", c)

    def test_version_tests(self):
        for option, function in (("version<=1", "X3DVersionIsVRML1"), ("version>=2", "X3DVersionAtLeast2"),
                                 ("version>=3", "X3DVersionAtLeast3")):
            _, c = generate("node Sample TSampleNode : TAbstractNode  %s\n" % option)
            self.assertIn('"Sample", %s, true)' % function, c)

    def test_extension_node_type_lists_its_type_name_before_its_fields(self):
        h, c = generate("node Sample TSampleNode : TAbstractNode  extensiontype\n"
                        "  field slices SFInt32 inputOutput 0 chNone ; extension\n")
        self.assertIn("void ListUsedExtensions(TZelmarStringList &List) const override;", h)
        body = c[c.index("void TSampleNode::ListUsedExtensions"):]
        self.assertLess(body.index("List.Add(X3DType());"), body.index("ListExtensionField(List, *FdSlices);"))
        _, c = generate("node Sample TSampleNode : TAbstractNode  extensiontype\n")
        self.assertIn("List.Add(X3DType());", c)

    def test_alternative_names(self):
        _, c = generate("node Sample TSampleNode : TAbstractNode\n"
                        "  field lineSegments MFVec2f initializeOnly [ ] chNone ; altname=point:2 altname=pts:0\n")
        self.assertIn('static const TX3DName Names[] = {"lineSegments", "point", "pts"};', c)
        self.assertIn('FdLineSegments->AddAlternativeName(Names[1], 2);', c)
        self.assertIn('FdLineSegments->AddAlternativeName(Names[2], 0);', c)

    def test_moves_shape_associations(self):
        _, c = generate("node Sample TSampleNode : TAbstractNode\n"
                        "  field coord SFNode inputOutput NULL chNone ; moveshapes accepts=TAbstractCoordinateNode\n")
        self.assertIn("F->SetOnBeforeValueChange(TNodeChangeEvent::Method<"
                      "&TX3DNode::MoveShapeAssociationsOnChange>(&N));", c)


    def test_fields_are_made_on_request_but_renamed_ones(self):
        h, c = generate("node Sample TSampleNode : TAbstractNode\n"
                        "  field size SFVec3f initializeOnly 2 2 2 chGeometry ; nonnegative\n"
                        "  field coord SFNode inputOutput NULL chGeometry ; accepts=TAbstractCoordinateNode\n"
                        "  field two SFBool initializeOnly TRUE chNone ; altname=deux:0 altname=zwei:0\n"
                        "  field pts MFVec2f initializeOnly [ ] chNone ; altname=point:2\n")
        self.assertIn("TX3DFieldMember<TSFVec3f> FdSize;", h)
        self.assertIn("TX3DFieldMember<TSFNode> FdCoord;", h)
        self.assertIn("TX3DFieldMember<TMFVec2f> FdPts;", h)
        self.assertIn("static const TX3DFieldOnRequest Requests[] = {", c)
        self.assertIn("{Names[0], [](TX3DNode &N) -> TX3DField * { auto *F = new TSFVec3f(&N, false, Names[0], "
                      "TVector3(2, 2, 2)); F->SetChangeKind(chGeometry); F->SetMustBeNonnegative(true); "
                      "return F; }},", c)
        # Fields added one after another on request go in one call.
        self.assertIn("AddFieldsOnRequest(Requests + 0, {&FdSize, &FdCoord});", c)
        self.assertIn("{Names[1], [](TX3DNode &N) -> TX3DField * { auto *F = new TSFNode(&N, true, Names[1], "
                      "Accepts[0]); F->SetChangeKind(chGeometry); return F; }, TX3DFieldOnRequest::fkSFNode},", c)
        # The order of the fields is the table's, whichever way each is made.
        body = c[c.index("void TSampleNode::CreateFieldsAndEvents"):]
        self.assertLess(body.index("{&FdSize, &FdCoord}"), body.index("FdTwo = AddField("))
        self.assertLess(body.index("FdTwo = AddField("), body.index("AddFieldOnRequest(FdPts, Requests[2]);"))
        # One other name goes with the description; more make the field at once.
        self.assertIn("TSFBool *FdTwo = nullptr;", h)
        self.assertIn("return F; }, TX3DFieldOnRequest::fkValue, &Names[6], 2},", c)

    def test_faces_written_a_line_each(self):
        h, c = generate("node Sample TSampleNode : TAbstractNode\n"
                        "  field coordIndex MFInt32 initializeOnly [ ] chGeometry ; breaklines\n")
        self.assertIn("F->SetChangeKind(chGeometry); F->SetBreakLineAfterNegative(true); return F; }},", c)

    def test_input_events_with_receivers_are_made_on_request(self):
        h, c = generate("node Sample TSampleNode : TAbstractNode members\n"
                        "  event set_height MFFloat inputOnly ; receive=ReceiveSetHeight\n"
                        "  event changed SFBool outputOnly\n")
        self.assertIn("TMFFloatEvent *EventSet_height = nullptr;", h)
        self.assertIn('static const TX3DEventOnRequest EventRequests[] = {', c)
        self.assertIn('{"set_height", [](TX3DNode &N) -> TX3DEvent * { auto &Self = static_cast<TSampleNode &>(N); '
                      'auto *E = new TMFFloatEvent(&N, Names[0], true); '
                      'E->AddNotification(TX3DEventReceive::Method<&TSampleNode::ReceiveSetHeight>(&Self)); '
                      'Self.EventSet_height = E; return E; }},', c)
        self.assertIn("AddEventOnRequest(EventRequests[0]);", c)
        self.assertIn("EventChanged = AddEvent(new TSFBoolEvent(this, Names[1], false));", c)
        self.assertIn('#include "engine/x3d/fields/x3d_events.h"', c)


class FieldTypes(unittest.TestCase):
    def field(self, line):
        return generate("node Sample TSampleNode : TAbstractNode\n  field " + line + "\n")

    def test_matrices(self):
        h, c = self.field("m SFMatrix3f inputOutput 1 0 0 0 1 0 0 0 1 chNone")
        self.assertIn('new TSFMatrix3f(&N, true, Names[0], TMatrix3::Identity())', c)
        self.assertIn("TMatrix3 M() const;", h)
        self.assertIn("void SetM(const TMatrix3 &Value);", h)
        _, c = self.field("m SFMatrix4d initializeOnly 2 0 0 0 0 2 0 0 0 0 2 0 1 2 3 1 chNone")
        self.assertIn("TMatrix4Double{{}, {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}}}", c)
        h, c = self.field("m MFMatrix4f inputOutput [ ] chNone")
        self.assertIn("void SetM(std::span<const TMatrix4> Value);", h)
        self.assertIn("void SetM(const TMatrix4List &Value);", h)

    def test_double_vectors(self):
        h, c = self.field("p SFVec3d inputOutput 1 2.5 3 chNone")
        self.assertIn("TVector3Double(1, 2.5, 3)", c)
        h, c = self.field("p MFVec2d inputOutput [0 1, 2 3] chNone")
        self.assertIn("std::initializer_list<TVector2Double>{TVector2Double(0, 1), TVector2Double(2, 3)}", c)

    def test_image_has_no_accessors(self):
        h, c = self.field("image SFImage inputOutput 0 0 0 chNone")
        self.assertIn('new TSFImage(&N, true, Names[0])', c)
        self.assertNotIn("Image()", h)
        self.assertIn('#include "engine/x3d/fields/x3d_fields_image.h"', c)

    def test_vrml1_types(self):
        h, c = self.field("justification SFEnum inputOutput LEFT chNone ; words=LEFT,CENTER,RIGHT")
        self.assertIn('const char *const TSampleNode_justificationWords[] = {"LEFT", "CENTER", "RIGHT"};', c)
        self.assertIn('new TSFEnum(&N, true, Names[0], TSampleNode_justificationWords, 0)', c)
        _, c = self.field("justification SFEnum inputOutput RIGHT chNone ; words=LEFT,CENTER,RIGHT")
        self.assertIn("TSampleNode_justificationWords, 2)", c)
        for default, flags in (("ALL", "true, true, true"), ("NONE", "false, false, false"),
                               ("(SIDES|BOTTOM)", "true, false, true"), ("TOP", "false, true, false")):
            h, c = self.field("parts SFBitMask inputOutput %s chNone ; flags=SIDES,TOP,BOTTOM none=NONE all=ALL"
                              % default)
            self.assertIn("const bool TSampleNode_partsWordsDefault[] = {%s};" % flags, c)
            self.assertIn('Names[0], TSampleNode_partsWords, "NONE", "ALL", TSampleNode_partsWordsDefault)', c)
        h, c = self.field("n SFLong inputOutput -1 chNone")
        self.assertIn('new TSFLong(&N, true, Names[0], -1)', c)
        h2, c = self.field("n MFLong inputOutput [1, 2] chNone")
        self.assertIn('new TMFLong(&N, true, Names[0], std::initializer_list<std::int32_t>{1, 2})', c)
        h3, c = self.field("matrix SFMatrix inputOutput 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 chNone")
        self.assertIn('new TSFMatrix(&N, true, Names[0], TMatrix4::Identity())', c)
        for header in (h, h2, h3):
            self.assertNotIn("SetN(", header)
            self.assertNotIn("SetMatrix(", header)

    def test_events_of_any_type(self):
        h, c = generate("node Sample TSampleNode : TAbstractNode\n"
                        "  event in XFAny inputOnly\n"
                        "  event out XFAny outputOnly\n")
        self.assertIn("class TXFAnyEvent;", h)
        self.assertIn("TXFAnyEvent *EventIn = nullptr;", h)
        self.assertIn('static const TX3DName Names[] = {"in", "out"};', c)
        self.assertIn('EventIn = AddEvent(new TXFAnyEvent(this, Names[0], true));', c)
        self.assertIn('EventOut = AddEvent(new TXFAnyEvent(this, Names[1], false));', c)
        self.assertIn('#include "engine/x3d/fields/x3d_events.h"', c)
        _, c = generate("node Sample TSampleNode : TAbstractNode\n  event in SFBool inputOnly\n")
        self.assertNotIn("x3d_events.h", c)


class Errors(unittest.TestCase):
    def fails(self, text, message):
        with self.assertRaises(gen.TableError) as e:
            generate(text)
        self.assertIn(message, str(e.exception))

    def test_malformed_tables(self):
        node = "node Sample TSampleNode : TAbstractNode\n"
        self.fails(node + "  field j SFEnum inputOutput UP chNone ; words=LEFT,RIGHT\n", "not one of the words")
        self.fails(node + "  field j SFEnum inputOutput LEFT chNone\n", "SFEnum needs words=")
        self.fails(node + "  field p SFBitMask inputOutput ALL chNone ; flags=A,B\n", "none=WORD")
        self.fails(node + "  field p SFBitMask inputOutput (A|C) chNone ; flags=A,B none=NONE\n", "not a flag word")
        self.fails(node + "  field f SFFloat inputOutput 0 chNone ; moveshapes\n", "moveshapes only for SFNode")
        self.fails(node + "  field f SFFloat inputOutput 0 chNone ; breaklines\n", "breaklines only for MFInt32")
        self.fails(node + "  event e SFFloat outputOnly ; receive=ReceiveE\n", "receive=Method only for an inputOnly")
        self.fails(node + "  event e SFFloat inputOnly ; nonnegative\n", "an event takes only receive=Method")
        self.fails(node + "  field f SFFloat inputOutput 0 chNone ; altname=x:3\n", "altname=")
        self.fails(node + "  field i SFImage inputOutput 1 1 1 0xFF chNone\n", "empty image")
        self.fails(node + "  field m SFMatrix3f inputOutput 1 0 0 chNone\n", "expected 9 numbers")
        self.fails("node Sample TSampleNode : TAbstractNode  abstract version>=2\n", "no version test")
        self.fails("node Sample TSampleNode : TAbstractNode  version>=4\n", "unknown node option")
        self.fails(node + "  field f XFAny inputOutput 0 chNone\n", "unknown field type")


if __name__ == "__main__":
    unittest.main()
