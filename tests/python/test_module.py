"""The public surface of _velmarquinth_pptx: attributes, classes, exceptions."""
import importlib
import inspect
import sys

import pytest

import _velmarquinth_pptx as m

EXPECTED_ALL = [
    "__version__",
    "Presentation", "Deck", "Slide", "Shape", "Story", "Paragraph", "TextRun", "Rect",
    "Stroke", "Media", "DisplayList", "Png", "SlideEdit", "ShapeEdit", "TransformEdit",
    "FillEdit", "StrokeEdit", "AdjustEdit", "TextEdit", "Comment", "CommentEdit",
    "PptxError", "StaleProposalError", "ExportError",
    "export_pptx_structured_json", "export_pptx_markdown_json", "render_pptx_markdown_json",
    "ParseError", "RangeError", "RenderError", "InvalidUpdateError",
    "CollaborativeStateError", "NotCollaborativeError",
    "MAX_COLLABORATION_BYTES",
]
CLASSES = EXPECTED_ALL[1:22]
NARROW_ERRORS = ["ParseError", "RangeError", "RenderError", "InvalidUpdateError",
                 "CollaborativeStateError", "NotCollaborativeError", "StaleProposalError",
                 "ExportError"]


def test_all_lists_every_name_in_order():
    assert m.__all__ == EXPECTED_ALL
    module_names = [name for name in vars(m) if name in EXPECTED_ALL]
    assert module_names == EXPECTED_ALL


def test_version_constant_and_docstring():
    assert m.__version__ == "0.2.0"
    assert m.MAX_COLLABORATION_BYTES == 67108864 and type(m.MAX_COLLABORATION_BYTES) is int
    assert m.__doc__ == ""


@pytest.mark.parametrize("name", CLASSES)
def test_classes_cannot_be_called_or_subclassed(name):
    cls = getattr(m, name)
    assert cls.__module__ == "velmarquinth_pptx"
    assert cls.__name__ == cls.__qualname__ == name
    with pytest.raises(TypeError) as raised:
        cls()
    assert str(raised.value) == f"cannot create 'velmarquinth_pptx.{name}' instances"
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})


def test_class_docstrings():
    assert m.Presentation.__doc__ is None
    assert m.Deck.__doc__ == "The whole deck as plain data, as of one moment."
    assert m.Rect.__doc__ == "A shape's box in English Metric Units."
    assert m.Story.__doc__.startswith("One editable text flow.")
    assert m.Png.skipped_images.__doc__.startswith("Pictures the backend could not draw")


def test_exception_hierarchy_and_docstrings():
    assert m.PptxError.__bases__ == (Exception,)
    assert m.PptxError.__module__ == "_velmarquinth_pptx"
    assert m.PptxError.__doc__ == "Base class for every error raised by the engine."
    for name in NARROW_ERRORS:
        cls = getattr(m, name)
        assert cls.__bases__ == (m.PptxError,), name
        assert cls.__module__ == "_velmarquinth_pptx"
        assert cls.__doc__
    assert m.ParseError.__doc__ == "The presentation could not be read."
    assert m.NotCollaborativeError.__doc__ == (
        "The operation requires a collaborative presentation.")


def test_module_functions_are_bound_with_signatures():
    for name, params in [("export_pptx_structured_json", ["data", "options"]),
                         ("export_pptx_markdown_json", ["data", "options"]),
                         ("render_pptx_markdown_json", ["content", "options"])]:
        function = getattr(m, name)
        assert function.__module__ == "_velmarquinth_pptx"
        assert function.__self__ is m
        assert list(inspect.signature(function).parameters) == params
    assert m.export_pptx_markdown_json.__doc__ == (
        "`export_pptx_structured_json` rendered as Markdown.")


def test_reimport_shares_classes_and_exceptions():
    first = sys.modules.pop("_velmarquinth_pptx")
    try:
        second = importlib.import_module("_velmarquinth_pptx")
        assert second is not first
        assert second.Presentation is first.Presentation
        assert second.PptxError is first.PptxError
        assert second.__all__ == EXPECTED_ALL
    finally:
        sys.modules["_velmarquinth_pptx"] = first


def test_presentation_member_signatures():
    P = m.Presentation
    assert str(inspect.signature(P.open)) == "(data, *, limits=None)"
    assert str(inspect.signature(P.open_path)) == "(path, *, limits=None)"
    assert str(inspect.signature(P.open_collaborative)) == "(data, *, client_id=None, limits=None)"
    assert P.open_collaborative.__doc__ == (
        "Open a replica with a generated ID unless `client_id` is supplied.")
    assert P.version.__doc__ == "The session-scoped version token of the committed deck state."
    assert P.origin.__doc__.startswith("One of local, agent, remote, or system.")
