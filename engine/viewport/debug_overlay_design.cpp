/*
 * Supplies the inspector's user interface as three constant JSON texts: a main window with
 * options, statistics, profiler and log, plus separate hierarchy and properties panels. Each
 * function only returns a pointer to its own literal, so nothing is parsed or built here, no state
 * is shared and the functions can be called in any order. Inside a text, "$$ClassName" gives the
 * type of a node, "Name" identifies it, and "$Children" nests further nodes; no Name occurs twice
 * across the three texts. The main text holds buttons named for showing the hierarchy and
 * properties panels, but the panels themselves exist only in the other two texts.
 */
#include "engine/viewport/debug_overlay_design.h"

namespace zelmar {

// Colours written as n/255 are the fractions of whole bytes.
const char *InspectorDesign()
{
  // The json delimiter matters: texts such as "Log (10)" and "Swap (V-Sync Wait)" contain a
  // parenthesis followed by a quote, which would end a plain R"( literal early. Anything typed
  // between the delimiters, even a C++ comment, becomes part of the JSON. Several numbers depend
  // on each other. Headers are 30 high, so ProfilerGraph and ScrollLogs have a Top border of 30,
  // and HeaderProfiler2ndRow sits at Y -30. RectOptions takes 0.25 of the width and RectLog 0.75,
  // filling the row. Legend rows step by 16.5: 0, -16.5, -33, -49.5. SliderOpacity's 0.9 matches
  // LabelOpacity's "0.90" and the panels' Alpha.
  return R"json({
 "$$ClassName": "TZelmarUserInterface",
 "Name": "InspectorRoot",
 "FullSize": true,
 "$Children": [
  {
   "$$ClassName": "TZelmarUserInterface",
   "Name": "SafeBorderContainer",
   "BorderColorPersistent": {
    "Alpha": 0.25,
    "Red": 1
   },
   "FullSize": true,
   "$Children": [
    {
     "$$ClassName": "TZelmarRectangleControl",
     "Name": "RectOptions",
     "Border": {
      "Bottom": 10,
      "Left": 10,
      "Right": 10
     },
     "ColorPersistent": {
      "Alpha": 0.9
     },
     "HeightFraction": 0.25,
     "WidthFraction": 0.25,
     "$Children": [
      {
       "$$ClassName": "TZelmarVerticalGroup",
       "Name": "VerticalGroup5",
       "Border": {
        "AllSides": 5,
        "Top": 30
       },
       "FullSize": true,
       "Spacing": 5,
       "VerticalAnchorParent": "vpTop",
       "VerticalAnchorSelf": "vpTop",
       "$Children": [
        {
         "$$ClassName": "TZelmarLabel",
         "Name": "LabelInspectorHelp",
         "ColorPersistent": {
          "Red": 1
         },
         "Text": [
          "Press XXX to close inspector."
         ],
         "VerticalAnchorParent": "vpTop",
         "VerticalAnchorSelf": "vpTop"
        },
        {
         "$$ClassName": "TZelmarHorizontalGroup",
         "Name": "HorizontalGroupOpacity",
         "Spacing": 5,
         "TranslationPersistent": {
          "Y": -27
         },
         "VerticalAnchorParent": "vpTop",
         "VerticalAnchorSelf": "vpTop",
         "$Children": [
          {
           "$$ClassName": "TZelmarLabel",
           "Name": "LabelOpacity",
           "FontSize": 15,
           "Text": [
            "Opacity: 0.90"
           ],
           "VerticalAnchorParent": "vpMiddle",
           "VerticalAnchorSelf": "vpMiddle"
          },
          {
           "$$ClassName": "TZelmarFloatSlider",
           "Name": "SliderOpacity",
           "Caption": "Opacity",
           "DisplayValue": false,
           "Value": 0.9,
           "Width": 100,
           "VerticalAnchorParent": "vpMiddle",
           "VerticalAnchorSelf": "vpMiddle"
          }
         ]
        },
        {
         "$$ClassName": "TZelmarVerticalGroup",
         "Name": "VerticalGroupAutoSelect",
         "Spacing": 2,
         "VerticalAnchorParent": "vpTop",
         "VerticalAnchorSelf": "vpTop",
         "$Children": [
          {
           "$$ClassName": "TZelmarLabel",
           "Name": "LabelAutoSelect",
           "Text": [
            "AutoSelect (F9):"
           ]
          },
          {
           "$$ClassName": "TZelmarHorizontalGroup",
           "Name": "HorizontalGroupAutoSelect",
           "Spacing": 5,
           "$Children": [
           {
            "$$ClassName": "TZelmarButton",
            "Name": "ButtonAutoSelectNothing",
            "Caption": "Nothing",
            "FontSize": 15,
            "PaddingHorizontal": 5,
            "Toggle": true,
            "VerticalAnchorParent": "vpMiddle",
            "VerticalAnchorSelf": "vpMiddle"
           },
           {
            "$$ClassName": "TZelmarButton",
            "Name": "ButtonAutoSelectUi",
            "Caption": "UI",
            "FontSize": 15,
            "PaddingHorizontal": 5,
            "Toggle": true,
            "VerticalAnchorParent": "vpMiddle",
            "VerticalAnchorSelf": "vpMiddle"
           },
           {
            "$$ClassName": "TZelmarButton",
            "Name": "ButtonAutoSelectTransform",
            "Caption": "Transform",
            "FontSize": 15,
            "PaddingHorizontal": 5,
            "Toggle": true,
            "VerticalAnchorParent": "vpMiddle",
            "VerticalAnchorSelf": "vpMiddle"
           }
           ]
          }
         ]
        },
        {
         "$$ClassName": "TZelmarVerticalGroup",
         "Name": "VerticalGroupShow",
         "Spacing": 2,
         "VerticalAnchorParent": "vpTop",
         "VerticalAnchorSelf": "vpTop",
         "$Children": [
          {
           "$$ClassName": "TZelmarLabel",
           "Name": "Label1",
           "Text": [
            "Show: "
           ]
          },
          {
           "$$ClassName": "TZelmarHorizontalGroup",
           "Name": "HorizontalGroupShow",
           "Spacing": 5,
           "$Children": [
           {
            "$$ClassName": "TZelmarButton",
            "Name": "ButtonHierarchyShow",
            "Caption": "Hierarchy",
            "FontSize": 15,
            "PaddingHorizontal": 8,
            "VerticalAnchorParent": "vpMiddle",
            "VerticalAnchorSelf": "vpMiddle"
           },
           {
            "$$ClassName": "TZelmarButton",
            "Name": "ButtonPropertiesShow",
            "Caption": "Properties",
            "FontSize": 15,
            "PaddingHorizontal": 8,
            "VerticalAnchorParent": "vpMiddle",
            "VerticalAnchorSelf": "vpMiddle"
           }
           ]
          },
          {
           "$$ClassName": "TZelmarHorizontalGroup",
           "Name": "HorizontalGroupShow2",
           "Spacing": 5,
           "$Children": [
           {
            "$$ClassName": "TZelmarButton",
            "Name": "ButtonLogShow",
            "Caption": "Log",
            "FontSize": 15,
            "PaddingHorizontal": 8,
            "VerticalAnchorParent": "vpMiddle",
            "VerticalAnchorSelf": "vpMiddle"
           },
           {
            "$$ClassName": "TZelmarButton",
            "Name": "ButtonProfilerShow",
            "Caption": "Profiler",
            "FontSize": 15,
            "PaddingHorizontal": 8,
            "VerticalAnchorParent": "vpMiddle",
            "VerticalAnchorSelf": "vpMiddle"
           }
           ]
          }
         ]
        },
        {
         "$$ClassName": "TZelmarCheckbox",
         "Name": "CheckboxFileMonitorEnabled",
         "Caption": "Monitor and Auto-Reload Data",
         "FontSize": 15,
         "TranslationPersistent": {
          "Y": -140.5
         },
         "VerticalAnchorParent": "vpTop",
         "VerticalAnchorSelf": "vpTop"
        }
       ]
      },
      {
       "$$ClassName": "TZelmarRectangleControl",
       "Name": "HeaderOptions",
       "ColorPersistent": {
        "Alpha": 0.9,
        "Blue": 0.7529411764705882,
        "Green": 0.7529411764705882,
        "Red": 0.7529411764705882
       },
       "Height": 30,
       "WidthFraction": 1,
       "VerticalAnchorParent": "vpTop",
       "VerticalAnchorSelf": "vpTop",
       "$Children": [
        {
         "$$ClassName": "TZelmarLabel",
         "Name": "LabelOptionsHeader",
         "Border": {
          "AllSides": 5
         },
         "Text": [
          "Options"
         ],
         "VerticalAnchorParent": "vpMiddle",
         "VerticalAnchorSelf": "vpMiddle"
        }
       ]
      }
     ]
    },
    {
     "$$ClassName": "TZelmarRectangleControl",
     "Name": "RectStatsMore",
     "AutoSizeToChildren": true,
     "AutoSizeToChildrenPaddingRight": 5,
     "AutoSizeToChildrenPaddingTop": 5,
     "ColorPersistent": {
      "Alpha": 0.25,
      "Blue": 0,
      "Green": 0,
      "Red": 0
     },
     "TranslationPersistent": {
      "X": 350.5,
      "Y": -140
     },
     "VerticalAnchorParent": "vpTop",
     "VerticalAnchorSelf": "vpTop",
     "$Children": [
      {
       "$$ClassName": "TZelmarCheckbox",
       "Name": "CheckboxUiBatching",
       "Caption": "User Interface Batching",
       "CaptionMargin": 5,
       "CheckboxColorPersistent": {
        "Blue": 1,
        "Green": 1,
        "Red": 1
       },
       "CheckboxSize": 20,
       "FontSize": 15,
       "TextColorPersistent": {
        "Blue": 1,
        "Green": 1,
        "Red": 1
       },
       "TranslationPersistent": {
        "X": 5,
        "Y": -5
       },
       "VerticalAnchorParent": "vpTop",
       "VerticalAnchorSelf": "vpTop"
      },
      {
       "$$ClassName": "TZelmarLabel",
       "Name": "LabelStatsMore",
       "ColorPersistent": {
        "Blue": 1,
        "Green": 1,
        "Red": 1
       },
       "FontSize": 15,
       "Text": [
        "LabelStatsMore"
       ],
       "TranslationPersistent": {
        "X": 5,
        "Y": -30
       },
       "VerticalAnchorParent": "vpTop",
       "VerticalAnchorSelf": "vpTop"
      }
     ]
    },
    {
     "$$ClassName": "TZelmarRectangleControl",
     "Name": "RectProfiler",
     "Border": {
      "Bottom": 10,
      "Top": 10
     },
     "ColorPersistent": {
      "Alpha": 0.9,
      "Blue": 0.26666666666666666,
      "Green": 0.26666666666666666,
      "Red": 0.26666666666666666
     },
     "HeightFraction": 0.15,
     "HorizontalAnchorParent": "hpMiddle",
     "HorizontalAnchorSelf": "hpMiddle",
     "WidthFraction": 0.5,
     "VerticalAnchorParent": "vpTop",
     "VerticalAnchorSelf": "vpTop",
     "$Children": [
      {
       "$$ClassName": "TZelmarRectangleControl",
       "Name": "HeaderProfiler",
       "ColorPersistent": {
        "Alpha": 0.9,
        "Blue": 0.7529411764705882,
        "Green": 0.7529411764705882,
        "Red": 0.7529411764705882
       },
       "Height": 30,
       "WidthFraction": 1,
       "VerticalAnchorParent": "vpTop",
       "VerticalAnchorSelf": "vpTop",
       "$Children": [
        {
         "$$ClassName": "TZelmarLabel",
         "Name": "LabelProfilerHeader",
         "Border": {
          "AllSides": 5
         },
         "Text": [
          "Frame Profiler"
         ],
         "VerticalAnchorParent": "vpMiddle",
         "VerticalAnchorSelf": "vpMiddle"
        },
        {
         "$$ClassName": "TZelmarButton",
         "Name": "ButtonProfilerHide",
         "AutoSize": false,
         "Caption": "X",
         "Height": 30,
         "Width": 30,
         "HorizontalAnchorParent": "hpRight",
         "HorizontalAnchorSelf": "hpRight",
         "VerticalAnchorParent": "vpMiddle",
         "VerticalAnchorSelf": "vpMiddle"
        },
        {
         "$$ClassName": "TZelmarCheckbox",
         "Name": "CheckboxProfilerDetailsInLog",
         "Caption": "Log Stats",
         "TranslationPersistent": {
          "X": -40
         },
         "HorizontalAnchorParent": "hpRight",
         "HorizontalAnchorSelf": "hpRight",
         "VerticalAnchorParent": "vpMiddle",
         "VerticalAnchorSelf": "vpMiddle"
        },
        {
         "$$ClassName": "TZelmarCheckbox",
         "Name": "CheckboxProfilerMore",
         "Caption": "More",
         "TranslationPersistent": {
          "X": -180
         },
         "HorizontalAnchorParent": "hpRight",
         "HorizontalAnchorSelf": "hpRight",
         "VerticalAnchorParent": "vpMiddle",
         "VerticalAnchorSelf": "vpMiddle"
        }
       ]
      },
      {
       "$$ClassName": "TZelmarRectangleControl",
       "Name": "HeaderProfiler2ndRow",
       "ColorPersistent": {
        "Alpha": 0.9,
        "Blue": 0.7529411764705882,
        "Green": 0.7529411764705882,
        "Red": 0.7529411764705882
       },
       "Height": 30,
       "WidthFraction": 1,
       "VerticalAnchorParent": "vpTop",
       "VerticalAnchorSelf": "vpTop",
       "Exists": false,
       "TranslationPersistent": {
        "Y": -30
       }
      },
      {
       "$$ClassName": "TZelmarUserInterface",
       "Name": "ProfilerGraph",
       "Border": {
        "Top": 30
       },
       "FullSize": true,
       "$Children": [
        {
         "$$ClassName": "TZelmarLabel",
         "Name": "Label2",
         "ColorPersistent": {
          "Alpha": 0.5,
          "Green": 1
         },
         "FontSize": 15,
         "Text": [
          "FPS = 60.0"
         ],
         "VerticalAnchorParent": "vpMiddle"
        },
        {
         "$$ClassName": "TZelmarRectangleControl",
         "Name": "RectangleControl5",
         "ColorPersistent": {
          "Alpha": 0.1,
          "Blue": 0,
          "Red": 0
         },
         "Height": 2,
         "WidthFraction": 1,
         "VerticalAnchorParent": "vpMiddle",
         "VerticalAnchorSelf": "vpMiddle"
        },
        {
         "$$ClassName": "TZelmarVerticalGroup",
         "Name": "ProfilerLegend",
         "TranslationPersistent": {
          "X": -5,
          "Y": -5
         },
         "HorizontalAnchorParent": "hpRight",
         "HorizontalAnchorSelf": "hpRight",
         "VerticalAnchorParent": "vpTop",
         "VerticalAnchorSelf": "vpTop",
         "$Children": [
          {
           "$$ClassName": "TZelmarHorizontalGroup",
           "Name": "HorizontalGroup1",
           "Spacing": 5,
           "VerticalAnchorParent": "vpTop",
           "VerticalAnchorSelf": "vpTop",
           "$Children": [
            {
             "$$ClassName": "TZelmarRectangleControl",
             "Name": "RectangleControl2",
             "ColorPersistent": {
              "Blue": 0
             },
             "Height": 10,
             "Width": 10,
             "VerticalAnchorParent": "vpMiddle",
             "VerticalAnchorSelf": "vpMiddle"
            },
            {
             "$$ClassName": "TZelmarLabel",
             "Name": "Label3",
             "ColorPersistent": {
              "Alpha": 0.5,
              "Blue": 1,
              "Green": 1,
              "Red": 1
             },
             "FontSize": 15,
             "Text": [
              "Update"
             ],
             "TranslationPersistent": {
              "X": 15
             },
             "VerticalAnchorParent": "vpMiddle",
             "VerticalAnchorSelf": "vpMiddle"
            }
           ]
          },
          {
           "$$ClassName": "TZelmarHorizontalGroup",
           "Name": "HorizontalGroup4",
           "Spacing": 5,
           "VerticalAnchorParent": "vpTop",
           "VerticalAnchorSelf": "vpTop",
           "TranslationPersistent": {
            "Y": -16.5
           },
           "$Children": [
            {
             "$$ClassName": "TZelmarRectangleControl",
             "Name": "RectangleControl6",
             "ColorPersistent": {
              "Blue": 0,
              "Green": 0.47843137254901963,
              "Red": 0.47843137254901963
             },
             "Height": 10,
             "Width": 10,
             "VerticalAnchorParent": "vpMiddle",
             "VerticalAnchorSelf": "vpMiddle"
            },
            {
             "$$ClassName": "TZelmarLabel",
             "Name": "Label6",
             "ColorPersistent": {
              "Alpha": 0.5,
              "Blue": 1,
              "Green": 1,
              "Red": 1
             },
             "FontSize": 15,
             "Text": [
              "Physics"
             ],
             "TranslationPersistent": {
              "X": 15
             },
             "VerticalAnchorParent": "vpMiddle",
             "VerticalAnchorSelf": "vpMiddle"
            }
           ]
          },
          {
           "$$ClassName": "TZelmarHorizontalGroup",
           "Name": "HorizontalGroup2",
           "Spacing": 5,
           "VerticalAnchorParent": "vpTop",
           "VerticalAnchorSelf": "vpTop",
           "TranslationPersistent": {
            "Y": -33
           },
           "$Children": [
            {
             "$$ClassName": "TZelmarRectangleControl",
             "Name": "RectangleControl3",
             "ColorPersistent": {
              "Green": 0.403921568627451,
              "Red": 0.403921568627451
             },
             "Height": 10,
             "Width": 10,
             "VerticalAnchorParent": "vpMiddle",
             "VerticalAnchorSelf": "vpMiddle"
            },
            {
             "$$ClassName": "TZelmarLabel",
             "Name": "Label4",
             "ColorPersistent": {
              "Alpha": 0.5,
              "Blue": 1,
              "Green": 1,
              "Red": 1
             },
             "FontSize": 15,
             "Text": [
              "Render"
             ],
             "TranslationPersistent": {
              "X": 15
             },
             "VerticalAnchorParent": "vpMiddle",
             "VerticalAnchorSelf": "vpMiddle"
            }
           ]
          },
          {
           "$$ClassName": "TZelmarHorizontalGroup",
           "Name": "HorizontalGroup3",
           "Spacing": 5,
           "VerticalAnchorParent": "vpTop",
           "VerticalAnchorSelf": "vpTop",
           "TranslationPersistent": {
            "Y": -49.5
           },
           "$Children": [
            {
             "$$ClassName": "TZelmarRectangleControl",
             "Name": "RectangleControl4",
             "ColorPersistent": {
              "Green": 0.6941176470588235,
              "Red": 0.6941176470588235
             },
             "Height": 10,
             "Width": 10,
             "VerticalAnchorParent": "vpMiddle",
             "VerticalAnchorSelf": "vpMiddle"
            },
            {
             "$$ClassName": "TZelmarLabel",
             "Name": "Label5",
             "ColorPersistent": {
              "Alpha": 0.5,
              "Blue": 1,
              "Green": 1,
              "Red": 1
             },
             "FontSize": 15,
             "Text": [
              "Swap (V-Sync Wait)"
             ],
             "TranslationPersistent": {
              "X": 15
             },
             "VerticalAnchorParent": "vpMiddle",
             "VerticalAnchorSelf": "vpMiddle"
            }
           ]
          }
         ]
        }
       ]
      }
     ]
    },
    {
     "$$ClassName": "TZelmarRectangleControl",
     "Name": "RectLog",
     "Border": {
      "Bottom": 10,
      "Right": 10
     },
     "ColorPersistent": {
      "Alpha": 0.9
     },
     "HeightFraction": 0.25,
     "WidthFraction": 0.75,
     "HorizontalAnchorParent": "hpRight",
     "HorizontalAnchorSelf": "hpRight",
     "$Children": [
      {
       "$$ClassName": "TZelmarRectangleControl",
       "Name": "HeaderLog",
       "ColorPersistent": {
        "Alpha": 0.9,
        "Blue": 0.7529411764705882,
        "Green": 0.7529411764705882,
        "Red": 0.7529411764705882
       },
       "Height": 30,
       "WidthFraction": 1,
       "VerticalAnchorParent": "vpTop",
       "VerticalAnchorSelf": "vpTop",
       "$Children": [
        {
         "$$ClassName": "TZelmarLabel",
         "Name": "LabelLogHeader",
         "Border": {
          "AllSides": 5
         },
         "Text": [
          "Log (10)"
         ],
         "VerticalAnchorParent": "vpMiddle",
         "VerticalAnchorSelf": "vpMiddle"
        },
        {
         "$$ClassName": "TZelmarButton",
         "Name": "ButtonLogHide",
         "AutoSize": false,
         "Caption": "X",
         "Height": 30,
         "Width": 30,
         "HorizontalAnchorParent": "hpRight",
         "HorizontalAnchorSelf": "hpRight",
         "VerticalAnchorParent": "vpMiddle",
         "VerticalAnchorSelf": "vpMiddle"
        },
        {
         "$$ClassName": "TZelmarButton",
         "Name": "ButtonLogClear",
         "Caption": "Clear",
         "PaddingVertical": 5,
         "TranslationPersistent": {
          "X": -320
         },
         "HorizontalAnchorParent": "hpRight",
         "HorizontalAnchorSelf": "hpRight",
         "VerticalAnchorParent": "vpMiddle",
         "VerticalAnchorSelf": "vpMiddle"
        },
        {
         "$$ClassName": "TZelmarCheckbox",
         "Name": "CheckboxLogAutoScroll",
         "Caption": "Auto Scroll To Bottom",
         "TranslationPersistent": {
          "X": -50
         },
         "HorizontalAnchorParent": "hpRight",
         "HorizontalAnchorSelf": "hpRight",
         "VerticalAnchorParent": "vpMiddle",
         "VerticalAnchorSelf": "vpMiddle"
        }
       ]
      },
      {
       "$$ClassName": "TZelmarScrollView",
       "Name": "ScrollLogs",
       "Border": {
        "Top": 30
       },
       "FullSize": true,
       "HorizontalAnchorParent": "hpRight",
       "HorizontalAnchorSelf": "hpRight",
       "VerticalAnchorParent": "vpMiddle",
       "VerticalAnchorSelf": "vpMiddle",
       "ScrollArea": {
        "$Children": [
         {
          "$$ClassName": "TZelmarVerticalGroup",
          "Name": "LogsVerticalGroup",
          "Padding": 2,
          "$Children": [
           {
            "$$ClassName": "TZelmarLabel",
            "Name": "LabelEarlierLogsRemoved",
            "Exists": false,
            "Text": [
             "Earlier log messages have been hidden."
            ],
            "VerticalAnchorParent": "vpTop",
            "VerticalAnchorSelf": "vpTop"
           }
          ]
         }
        ]
       }
      }
     ]
    }
   ]
  }
 ]
})json";
}

// Returns the hierarchy panel as a JSON document of its own, with RectHierarchy as the root
// instead of a node inside InspectorDesign(). The root is FullSize and carries no position or
// fraction, so its place and extent come from whatever parent it is put under. The pointer refers
// to a string literal: it stays valid for the whole run, ends in a null character, and must be
// neither freed nor written to. The function cannot fail and never returns null; a mistake in the
// JSON still compiles and shows up only when the text is parsed.
const char *InspectorHierarchyDesign()
{
  // ScrollView3 keeps a Top border of 30 to clear the 30-high header, so change both together; no
  // Bottom border is reserved for HierarchyBottomControls, which starts with Exists false.
  // HierarchyRowTemplate is one sample row inside HierarchyRowParent, and its caption merely
  // repeats its name. Its four custom colours are all opaque white, so the row's states are told
  // apart by the tints alone: Alpha 0 when normal, Blue 123/255 when focused and Blue 0 when
  // pressed. Channels that a tint leaves out are not set here and fall to the class's defaults.
  // EnableParentDragging is on because the rows fill a scroll area.
  return R"json({
 "$$ClassName": "TZelmarRectangleControl",
 "Name": "RectHierarchy",
 "ColorPersistent": {
  "Alpha": 0.9
 },
 "FullSize": true,
 "$Children": [
  {
   "$$ClassName": "TZelmarRectangleControl",
   "Name": "HeaderHierarchy",
   "ColorPersistent": {
    "Alpha": 0.9,
    "Blue": 0.7529411764705882,
    "Green": 0.7529411764705882,
    "Red": 0.7529411764705882
   },
   "Height": 30,
   "WidthFraction": 1,
   "VerticalAnchorParent": "vpTop",
   "VerticalAnchorSelf": "vpTop",
   "$Children": [
    {
     "$$ClassName": "TZelmarLabel",
     "Name": "LabelHierarchyHeader",
     "Border": {
      "AllSides": 5
     },
     "Text": [
      "Hierarchy"
     ],
     "VerticalAnchorParent": "vpMiddle",
     "VerticalAnchorSelf": "vpMiddle"
    },
    {
     "$$ClassName": "TZelmarButton",
     "Name": "ButtonHierarchyHide",
     "AutoSize": false,
     "Caption": "X",
     "Height": 30,
     "Width": 30,
     "HorizontalAnchorParent": "hpRight",
     "HorizontalAnchorSelf": "hpRight",
     "VerticalAnchorParent": "vpMiddle",
     "VerticalAnchorSelf": "vpMiddle"
    }
   ]
  },
  {
   "$$ClassName": "TZelmarScrollView",
   "Name": "ScrollView3",
   "Border": {
    "Top": 30
   },
   "FullSize": true,
   "ScrollArea": {
    "$Children": [
     {
      "$$ClassName": "TZelmarVerticalGroup",
      "Name": "HierarchyRowParent",
      "$Children": [
       {
        "$$ClassName": "TZelmarButton",
        "Name": "HierarchyRowTemplate",
        "Alignment": "hpLeft",
        "AutoSize": false,
        "Caption": "HierarchyRowTemplate",
        "CustomBackground": true,
        "CustomColorDisabledPersistent": {
         "Alpha": 1,
         "Blue": 1,
         "Green": 1,
         "Red": 1
        },
        "CustomColorFocusedPersistent": {
         "Alpha": 1,
         "Blue": 1,
         "Green": 1,
         "Red": 1
        },
        "CustomColorNormalPersistent": {
         "Alpha": 1,
         "Blue": 1,
         "Green": 1,
         "Red": 1
        },
        "CustomColorPressedPersistent": {
         "Alpha": 1,
         "Blue": 1,
         "Green": 1,
         "Red": 1
        },
        "EnableParentDragging": true,
        "Height": 30,
        "PaddingHorizontal": 5,
        "PaddingVertical": 5,
        "TextAlignment": "hpLeft",
        "TintFocusedPersistent": {
         "Blue": 0.4823529411764706
        },
        "TintNormalPersistent": {
         "Alpha": 0
        },
        "TintPressedPersistent": {
         "Blue": 0
        },
        "Toggle": true,
        "Width": 350,
        "VerticalAnchorParent": "vpTop",
        "VerticalAnchorSelf": "vpTop"
       }
      ]
     }
    ]
   }
  },
  {
   "$$ClassName": "TZelmarRectangleControl",
   "Name": "HierarchyBottomControls",
   "ColorPersistent": {
    "Alpha": 0.9019607843137255,
    "Blue": 0.7529411764705882,
    "Green": 0.7529411764705882,
    "Red": 0.7529411764705882
   },
   "Exists": false,
   "Height": 30,
   "WidthFraction": 1,
   "$Children": [
    {
     "$$ClassName": "TZelmarCheckbox",
     "Name": "CheckboxShowEvenInternal",
     "Caption": "Show Even Internal"
    }
   ]
  }
 ]
})json";
}

const char *InspectorPropertiesDesign()
{
  // PropertyRowTemplate is a 350 by 40 sample row with a border of 1 on all sides.
  // RectangleControl1 fills it with 194/255 grey and holds the name label, 10 from the left.
  // PropValue and PropValueCheckboxParent both anchor to the right, with WidthFraction 0.5 and
  // HeightFraction 1, so the text editor and the checkbox occupy the same half of the row. Neither
  // has Exists false, so the text alone does not choose between them. Keep their fractions and
  // anchors equal, or the value column will shift between the two kinds of row. "Position" and
  // "PropValue" are sample texts.
  return R"json({
 "$$ClassName": "TZelmarRectangleControl",
 "Name": "RectProperties",
 "ColorPersistent": {
  "Alpha": 0.9
 },
 "FullSize": true,
 "$Children": [
  {
   "$$ClassName": "TZelmarRectangleControl",
   "Name": "HeaderProperties",
   "ClipChildren": true,
   "ColorPersistent": {
    "Alpha": 0.9,
    "Blue": 0.7529411764705882,
    "Green": 0.7529411764705882,
    "Red": 0.7529411764705882
   },
   "Height": 30,
   "WidthFraction": 1,
   "VerticalAnchorParent": "vpTop",
   "VerticalAnchorSelf": "vpTop",
   "$Children": [
    {
     "$$ClassName": "TZelmarLabel",
     "Name": "LabelPropertiesHeader",
     "Border": {
      "AllSides": 5
     },
     "Text": [
      "Properties"
     ],
     "VerticalAnchorParent": "vpMiddle",
     "VerticalAnchorSelf": "vpMiddle"
    },
    {
     "$$ClassName": "TZelmarButton",
     "Name": "ButtonPropertiesHide",
     "AutoSize": false,
     "Caption": "X",
     "Height": 30,
     "Width": 30,
     "HorizontalAnchorParent": "hpRight",
     "HorizontalAnchorSelf": "hpRight",
     "VerticalAnchorParent": "vpMiddle",
     "VerticalAnchorSelf": "vpMiddle"
    }
   ]
  },
  {
   "$$ClassName": "TZelmarScrollView",
   "Name": "ScrollProperties",
   "Border": {
    "Top": 30
   },
   "FullSize": true,
   "ScrollArea": {
    "$Children": [
     {
      "$$ClassName": "TZelmarVerticalGroup",
      "Name": "PropertyRowParent",
      "$Children": [
       {
        "$$ClassName": "TZelmarUserInterface",
        "Name": "PropertyRowTemplate",
        "Border": {
         "AllSides": 1
        },
        "BorderColorPersistent": {
         "Alpha": 1,
         "Blue": 0.5529411764705883,
         "Green": 0.5529411764705883,
         "Red": 0.5607843137254902
        },
        "Height": 40,
        "Width": 350,
        "VerticalAnchorParent": "vpTop",
        "VerticalAnchorSelf": "vpTop",
        "$Children": [
         {
          "$$ClassName": "TZelmarRectangleControl",
          "Name": "RectangleControl1",
          "BorderColorPersistent": {
           "Alpha": 1,
           "Blue": 0.5529411764705883,
           "Green": 0.5529411764705883,
           "Red": 0.5607843137254902
          },
          "ColorPersistent": {
           "Blue": 0.7607843137254902,
           "Green": 0.7607843137254902,
           "Red": 0.7607843137254902
          },
          "HeightFraction": 1,
          "WidthFraction": 1,
          "$Children": [
           {
            "$$ClassName": "TZelmarLabel",
            "Name": "PropName",
            "Text": [
             "Position"
            ],
            "TranslationPersistent": {
             "X": 10
            },
            "VerticalAnchorParent": "vpMiddle",
            "VerticalAnchorSelf": "vpMiddle"
           }
          ]
         },
         {
          "$$ClassName": "TZelmarEdit",
          "Name": "PropValue",
          "AutoSizeHeight": false,
          "CaptureAllInput": false,
          "HeightFraction": 1,
          "Text": "PropValue",
          "WidthFraction": 0.5,
          "HorizontalAnchorParent": "hpRight",
          "HorizontalAnchorSelf": "hpRight",
          "VerticalAnchorParent": "vpMiddle",
          "VerticalAnchorSelf": "vpMiddle"
         },
         {
          "$$ClassName": "TZelmarRectangleControl",
          "Name": "PropValueCheckboxParent",
          "ColorPersistent": {
           "Blue": 0.7607843137254902,
           "Green": 0.7607843137254902,
           "Red": 0.7607843137254902
          },
          "HeightFraction": 1,
          "WidthFraction": 0.5,
          "HorizontalAnchorParent": "hpRight",
          "HorizontalAnchorSelf": "hpRight",
          "VerticalAnchorParent": "vpMiddle",
          "VerticalAnchorSelf": "vpMiddle",
          "$Children": [
           {
            "$$ClassName": "TZelmarCheckbox",
            "Name": "PropValueCheckbox",
            "VerticalAnchorParent": "vpMiddle",
            "VerticalAnchorSelf": "vpMiddle"
           }
          ]
         }
        ]
       }
      ]
     }
    ]
   }
  }
 ]
})json";
}

} // namespace zelmar
